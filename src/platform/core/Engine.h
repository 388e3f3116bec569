#pragma once
// The frame loop: the one place that calls components, in this order each frame:
//  1. input is polled (engine systems), then scene services deliver pointer events;
//  2. clocks advance (real time clamped to 1/3 s, scaled by the time scale);
//  3. OnStart of components that have not started;
//  4. fixed steps of 0.02 s of game time: OnFixedStep of every component, then the
//     services' step (physics and its callbacks);
//  5. OnFrame;
//  6. routines and Repeat timers that are due;
//  7. OnLateFrame;
//  8. rendering, then the GUI pass (OnGui);
//  9. end of frame: systems (screenshots, store commit), destroyed objects are freed,
//     a finished scene load replaces the scene.
// Components are called in scene order: objects depth first, then component order.
//
// Paused (SetPaused), the game world stands still: the game clock and frame time hold,
// no fixed step runs, and only components whose type runs while paused (the UI, the
// pause panel) get their per-frame calls and routines. Input, pointer events, rendering
// and the GUI pass go on, and so does unscaled time. The time scale is left as it was,
// so resuming goes on from the same state.
//
// An engine owns its clocks, its screen size and the record of the services it runs
// with (input, store, audio, GUI, renderer, window, scene manager). Nothing of it is
// process-wide: two engines run side by side in one process, each with its own.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/SystemOrder.h"
#include "platform/core/Time.h"

class Engine;
class GraphicsContext;

/// The services an engine can run with, one of each. A system that fills one of these
/// roles says so, and the engine keeps it in that slot while the system is added.
enum class ServiceSlot {
    Input,
    Store,
    Audio,
    Gui,
    Renderer,
    Presenter,
    SceneManager,
    Ads,
    Replay,
    Count
};

/// Engine state with hooks into the frame loop (input, renderer, store).
class EngineSystem {
public:
    virtual ~EngineSystem();
    /// Lower runs first within each hook.
    virtual int order() const { return 0; }
    /// The service this system provides, if any.
    virtual ServiceSlot slot() const { return ServiceSlot::Count; }
    virtual void BeginFrame() {}
    virtual void Render(Scene&) {}
    virtual void BeginGui(Scene&) {}
    virtual void EndGui(Scene&) {}
    virtual void EndOfFrame(Scene&) {}
    /// The old scene is about to be destroyed.
    virtual void SceneUnloading(Scene&) {}
    /// A new scene is in place (its set-up has run).
    virtual void SceneLoaded(Scene&) {}
    /// The engine was paused or resumed.
    virtual void PausedChanged(bool /*paused*/) {}

    /// The engine this system is added to, or null.
    Engine* engine() const { return engine_; }

private:
    friend class Engine;
    Engine* engine_ = nullptr;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Scene* scene() const { return scene_.get(); }
    /// Replaces the scene at once, destroying the old one.
    void SetScene(std::unique_ptr<Scene> next);
    /// Replaces the scene at the end of the current frame.
    void SetSceneAtEndOfFrame(std::unique_ptr<Scene> next);
    /// Runs fn at the end of the current frame, after destroyed objects are freed.
    void AtEndOfFrame(std::function<void()> fn);

    /// Adds a system to the frame loop; one that provides a service fills its slot.
    void AddSystem(EngineSystem& system);
    void RemoveSystem(EngineSystem& system);

    /// The system in T's slot (T::kSlot), or null.
    template <class T>
    T* Get() const {
        return static_cast<T*>(services_[static_cast<std::size_t>(T::kSlot)]);
    }

    /// Runs one frame with `realSeconds` of real time since the previous one.
    void Frame(float realSeconds);
    /// Draws the scene as it stands without running a frame of it: the systems' render
    /// step, the GUI pass (OnGui included) and the presenter. No clock moves and no
    /// other call of a component or a system runs, so a viewer held on a picture keeps
    /// its window drawn while the world it shows stays exactly as it was.
    void Redraw();

    void Quit() { quitRequested_ = true; }

    /// Holds (true) or releases the game world for the player's pause; see the frame loop
    /// above. A new scene starts unpaused.
    void SetPaused(bool paused) { HoldPause(this, paused); }
    /// Holds or releases the world on behalf of `holder` (a full-screen ad, say): the world
    /// stands still while anyone holds it, so an ad closing does not resume a game the
    /// player paused meanwhile. A new scene starts with no holder.
    void HoldPause(const void* holder, bool hold);
    bool paused() const { return !pauseHolders_.empty(); }

    /// The window lost (false) or regained (true) the player's attention: focus lost, or
    /// the app going to the background. Counted, so a component that checks once a
    /// frame sees every loss.
    void SetFocused(bool focused);
    bool focused() const { return focused_; }
    /// How many times attention was lost since the engine started.
    int focusLosses() const { return focusLosses_; }
    bool quitRequested() const { return quitRequested_; }

    /// Fixed steps run in the last frame (for tests and traces).
    int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    /// Everything the clocks carry from one frame to the next, so that a recorded drive
    /// can be played again from the same clock state it started with.
    struct ClockState {
        Clock clock;
        double accumulator = 0.0;  ///< s of game time not yet taken by a fixed step
        double gameClock = 0.0;    ///< s, the game clock at full precision
        double unscaledClock = 0.0;
    };
    ClockState SaveClock() const { return {clock_, accumulator_, gameClock_, unscaledClock_}; }
    void RestoreClock(const ClockState& state) {
        clock_ = state.clock;
        accumulator_ = state.accumulator;
        gameClock_ = state.gameClock;
        unscaledClock_ = state.unscaledClock;
    }
    /// The drawing surface's size; the window keeps it current.
    ScreenSize screen;
    /// The window and its GL context, when the run has one.
    GraphicsContext* graphics = nullptr;
    /// Frames per second a windowed run is held to at most (0: the display's refresh rate);
    /// a menu or pause screen lowers it while it shows.
    int frameRateCap = 0;
    /// Whether the UI is laid out at the start of every frame, pointers or not. The game
    /// turns it off: a drawn frame lays out before it draws, and a frame that neither draws
    /// nor brings a pointer has no one to show the layout to.
    bool layoutEveryFrame = true;
    /// Whether the run draws frames at all. A run with neither a window nor a capture
    /// draws none, so work done only for the picture (fading the scenery in front of the
    /// car, the map's marks) can be left out. Left on where nothing draws but a test
    /// checks what would be drawn.
    bool framesDrawn = true;

private:
    template <class Call>
    void CallComponents(Scene::Phase phase, Call call);
    void RunFixedStep();

    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> nextScene_;
    std::vector<EngineSystem*> systems_;
    std::array<EngineSystem*, static_cast<std::size_t>(ServiceSlot::Count)> services_{};
    std::vector<std::function<void()>> endOfFrame_;
    Clock clock_;
    double accumulator_ = 0.0;
    double gameClock_ = 0.0;
    double unscaledClock_ = 0.0;
    int fixedStepsLastFrame_ = 0;
    bool quitRequested_ = false;
    std::vector<const void*> pauseHolders_;  ///< who holds the world still
    bool focused_ = true;
    int focusLosses_ = 0;
};

/// Marks, for as long as it lives, the engine and the scene whose code runs on this thread:
/// the engine's static facades (Time, Screen, Physics, Input, SettingsStore, SceneManager,
/// Application) read through it. The frame loop opens one for its frame, a scene opens one
/// while it sets up, starts or tears down its components (so an incoming scene's set-up
/// sees that scene, not the one still on screen), and a test opens one to call components
/// between frames. They nest; the innermost wins.
class EngineCall {
public:
    /// Calls into the engine's scene in place (whichever it is at the time of a query).
    explicit EngineCall(Engine& engine);
    /// Calls into this scene, of its engine if it has one.
    explicit EngineCall(Scene& scene);
    ~EngineCall();
    EngineCall(const EngineCall&) = delete;
    EngineCall& operator=(const EngineCall&) = delete;

    /// The engine being called into, or null.
    static Engine* engine();
    /// The scene being called into, or null.
    static Scene* scene();

private:
    Engine* engine_;
    Scene* scene_;  ///< null: the engine's scene in place
    EngineCall* outer_;
};

/// Ends the game after the current frame.
struct Application {
    static void Quit();
};
