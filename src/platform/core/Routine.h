#pragma once
// Timed routines: C++20 coroutines that a component starts and the scene resumes.
//
//     Routine Award() {
//         co_await Wait(1.0f);      // one second of game time (slowed by the time scale)
//         co_await NextFrame();     // the next frame
//         co_await loadOperation;   // until a shared AsyncOperation is done
//         co_await Until([&] { return request.done(); });
//     }
//     StartRoutine(Award());
//
// A routine resumes in the routine phase of a frame, never in the frame it waited in,
// and ends when its component's object is deactivated or destroyed.

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

/// Progress of a background job (a scene load) that routines can wait for.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0.0f;  ///< 0..1
};

struct WaitSeconds {
    float seconds;
};
struct WaitNextFrame {};
struct WaitUntil {
    std::function<bool()> ready;
};

inline WaitSeconds Wait(float seconds) {
    return {seconds};
}
inline WaitNextFrame NextFrame() {
    return {};
}
inline WaitUntil Until(std::function<bool()> ready) {
    return {std::move(ready)};
}

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    /// What a suspended routine waits for.
    struct Wake {
        enum class Kind { None, Seconds, Frame, Until } kind = Kind::None;
        float seconds = 0.0f;  ///< relative, turned into a game-clock time by the scheduler
        std::function<bool()> ready;
    };

    struct promise_type {
        Wake wake;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }

        template <class Awaitable>
        auto await_transform(Awaitable&& a) {
            return Suspend(std::forward<Awaitable>(a));
        }

    private:
        std::suspend_always Suspend(WaitSeconds w) {
            wake = {Wake::Kind::Seconds, w.seconds, {}};
            return {};
        }
        std::suspend_always Suspend(WaitNextFrame) {
            wake = {Wake::Kind::Frame, 0.0f, {}};
            return {};
        }
        std::suspend_always Suspend(WaitUntil w) {
            wake = {Wake::Kind::Until, 0.0f, std::move(w.ready)};
            return {};
        }
        std::suspend_always Suspend(const std::shared_ptr<AsyncOperation>& op) {
            wake = {Wake::Kind::Until, 0.0f, [held = op] { return !held || held->isDone; }};
            return {};
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};
