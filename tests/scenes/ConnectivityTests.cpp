// The connectivity check against a local HTTP server that the test runs: the sign follows
// the fetches, slow fetches overlap, and every bad answer is a failed check with one log
// line, never a stalled frame.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"
#include "scenes/InternetBaglantiKontrol.h"
#include "scenes/LocalHttpServer.h"
#include "support/SceneFixture.h"

namespace {

/// Steps frames until `done` holds, giving up after a generous amount of real time (the
/// fetches run on real sockets). The frame count is free; nothing here measures time.
template <class Done>
bool StepUntil(SceneFixture& fx, Done done) {
    // The limit is checked only between frames, so a step that itself blocks is not cut short. A
    // condition that already holds returns true without stepping a frame.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        fx.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// A latch the server's answer can wait on.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    void Wait() {
        std::unique_lock lock(m);
        // The predicate covers an Open() that came before the wait and wake-ups without cause.
        // Nothing sets `open` back, so later waits pass straight through.
        cv.wait(lock, [this] { return open; });
    }
    void Open() {
        {
            const std::lock_guard lock(m);
            open = true;
        }
        cv.notify_all();
    }
};

// Collects log lines through a sink and keeps one sign object for the check to switch. The server
// is left to each test, because its answers differ.
class ConnectivityTest : public ::testing::Test {
protected:
    ConnectivityTest() {
        Log::SetEcho(false);
        // The sink writes `log` under the same mutex that LinesStartingWith takes, so a line
        // logged on another thread cannot disturb a count.
        sink_ = Log::AddSink([this](const std::string& line) {
            const std::lock_guard lock(logMutex_);
            log.push_back(line);
        });
        fx.engine.AddSystem(ads);
        sign = fx.Make("BaglantiYok");
    }
    ~ConnectivityTest() override {
        // The scene goes first, while the sink and the ad service its components may use still
        // exist. The sink captures `this`, so it must be gone before the members are destroyed.
        fx.engine.SetScene(nullptr);
        Log::RemoveSink(sink_);
        Log::SetEcho(true);
    }

    InternetBaglantiKontrol& StartCheck(const std::string& address, float timeout = 4.0f) {
        // The address has to be in place before the next Step, since adding the component and
        // stepping frames is what gets the check going.
        ads.connectivity = {.address = address, .timeoutSeconds = timeout};
        auto* check = fx.Add<InternetBaglantiKontrol>(fx.Make("Kontrol"));
        check->BaglantiOlmadigindaAcilacakNesne = sign;
        return *check;
    }
    int LinesStartingWith(const std::string& prefix) {
        const std::lock_guard lock(logMutex_);
        int n = 0;
        // rfind from position 0 can match only at the start, so this is a prefix test that doesn't
        // search the whole line.
        for (const std::string& l : log) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    SceneFixture fx;
    AlwaysFilledAdService ads{AdUnits{}};
    GameObject* sign = nullptr;
    std::vector<std::string> log;

private:
    std::mutex logMutex_;
    int sink_ = 0;
};

TEST_F(ConnectivityTest, TheSignShowsAfterTheFirstFailedCheckAndHidesAtTheFirstSuccess) {
    // Atomic because answers run on the server's worker threads. The value before the decrement
    // decides: 2 and 1 give 503, 0 and everything below give 204, so the third request is the
    // first success.
    std::atomic<int> failuresLeft{2};
    LocalHttpServer server([&](int) { return HttpAnswer::Status(failuresLeft-- > 0 ? 503 : 204); });
    InternetBaglantiKontrol& check = StartCheck(server.url("/generate_204"));
    fx.Step();
    EXPECT_TRUE(sign->activeSelf())
        << "before the first check finishes the sign keeps its scene state";
    // Hidden by hand, so that finding it active later proves the failed check switched it on.
    sign->SetActive(false);
    ASSERT_TRUE(StepUntil(fx, [&] { return LinesStartingWith("İnternet") >= 1; }));
    EXPECT_TRUE(sign->activeSelf()) << "shown when the first check fails";
    EXPECT_FALSE(check.IsInternet);
    ASSERT_TRUE(StepUntil(fx, [&] { return check.IsInternet; }));
    EXPECT_FALSE(sign->activeSelf());
    EXPECT_GE(server.requests(), 3) << "checks go on every 5 s";
    // Two requests were answered with 503, yet one line is expected: a repeat of the same cause
    // adds none.
    EXPECT_EQ(LinesStartingWith("İnternet bağlantısı yok: HTTP 503"), 1) << "one line per cause";
}

TEST_F(ConnectivityTest, ASlowCheckOverlapsTheNextAndResultsApplyInFinishOrder) {
    // Declared before the server, so it is destroyed after it: the server's destructor joins the
    // worker that may still be waiting on this gate.
    Gate firstAnswer;
    LocalHttpServer server([&](int n) {
        if (n == 0) return HttpAnswer{HttpAnswer::Status(204).raw, [&] { firstAnswer.Wait(); }};
        return HttpAnswer::Status(503);
    });
    sign->SetActive(false);
    // The long timeout keeps the held fetch from failing by itself before the second one has
    // started and failed.
    InternetBaglantiKontrol& check = StartCheck(server.url(), 30.0f);
    // The first fetch is held; 5 s later the second starts anyway and fails at once.
    ASSERT_TRUE(StepUntil(fx, [&] { return sign->activeSelf(); }));
    EXPECT_FALSE(check.IsInternet);
    EXPECT_GE(server.requests(), 2);
    // The first one finishes last, so its success is what stands.
    firstAnswer.Open();
    // Requests after the first still get 503, so the success may not last. StepUntil tests after
    // every frame and stops at the first one that shows it.
    ASSERT_TRUE(StepUntil(fx, [&] { return check.IsInternet; }));
    EXPECT_FALSE(sign->activeSelf());
}

TEST(WebRequestFaults, EveryBadAnswerIsAnErrorAndNoneHolds) {
    struct Case {
        const char* what;
        HttpAnswer answer;
    };
    const std::vector<Case> cases = {
        {"garbage", {"this is not HTTP at all\r\n\r\n", {}}},
        {"redirect loop",
         {"HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n", {}}},
        {"slower than the timeout",
         {HttpAnswer::Status(204).raw,
          [] { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); }}},
        {"server error", HttpAnswer::Status(500)},
    };
    for (const Case& c : cases) {
        // A fresh server per case gives every connection the same answer, so a followed redirect
        // meets another redirect. Its destructor joins the workers, so the slow case lasts at
        // least its 1.5 s sleep, well past the 0.5 s timeout.
        LocalHttpServer one([&](int) { return c.answer; });
        const auto request = WebRequest::Get(one.url(), 0.5f);
        // Straight after Get the request may be pending or already failed; only finished without
        // an error is wrong.
        EXPECT_FALSE(request->done() && request->error().empty()) << c.what;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!request->done() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(request->done()) << c.what;
        EXPECT_FALSE(request->error().empty()) << c.what;
    }
    // Refused: a port whose listener has closed.
    int port = 0;
    {
        LocalHttpServer gone([](int) { return HttpAnswer::Status(204); });
        port = std::stoi(gone.url().substr(17));
    }
    const auto refused = WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/", 2.0f);
    while (!refused->done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(refused->error().empty());
    // And a good answer is no error.
    LocalHttpServer ok([](int) { return HttpAnswer::Status(204); });
    const auto good = WebRequest::Get(ok.url(), 2.0f);
    while (!good->done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(good->error(), "");
    EXPECT_EQ(good->status(), 204);
}

TEST(WebRequestFaults, DroppingARequestUnderWayNeitherWaitsNorCrashes) {
    Gate release;
    LocalHttpServer server([&](int) {
        return HttpAnswer{HttpAnswer::Status(204).raw, [&] { release.Wait(); }};
    });
    { auto dropped = WebRequest::Get(server.url(), 5.0f); }
    // The server's destructor joins its workers, so the gate must open before the server leaves
    // scope or the test would never end.
    release.Open();
}

}  // namespace
