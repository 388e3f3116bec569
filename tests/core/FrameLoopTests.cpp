/*
 * Checks the order and timing of the engine's calls by stepping small scenes frame by frame.
 * Recorder components write each call they receive to a log shared through gLog, and the tests
 * compare that log or slices of it. Waiter and Ticker record when their routines and repeats run,
 * which ties waits to game time, frames and the life of their object. Unless a test passes another
 * length, a frame lasts 1/60 s, while a fixed step covers 0.02 s of game time, so the two do not
 * line up one to one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/SceneFixture.h"

namespace {

// Points at the running test's log between SetUp and TearDown and is null otherwise; Say then
// drops the line.
std::vector<std::string>* gLog = nullptr;

// Writes every call it receives to the shared log, tagged with its object's name.
class Recorder final : public Component {
public:
    void OnSetUp() override { Say("setup"); }
    void OnStart() override { Say("start"); }
    void OnFixedStep() override {
        ++fixedSteps;
        Say("fixed");
    }
    void OnFrame() override { Say("frame"); }
    void OnLateFrame() override { Say("late"); }
    void OnEnable() override { Say("enable"); }
    void OnDisable() override { Say("disable"); }
    void OnDestroy() override { Say("destroy"); }
    int fixedSteps = 0;

private:
    void Say(const char* what) {
        if (gLog) gLog->push_back(gameObject().name + ":" + what);
    }
};
KORAVEN_COMPONENT(Recorder);

class Waiter final : public Component {
public:
    // Read when the routine starts, so a test must change it before the first frame.
    float waitSeconds = 1.0f;
    // Negative until the wait has ended, which lets a test tell a routine that never resumed from
    // one that resumed at time 0.
    float resumedAt = -1.0f;
    int frames = 0;
    bool finished = false;

    void OnStart() override { StartRoutine(Run()); }

private:
    Routine Run() {
        co_await Wait(waitSeconds);
        // Real time is recorded although the wait runs in game time, so the effect of the time
        // scale shows in the difference.
        resumedAt = Time::unscaledTime();
        co_await NextFrame();
        ++frames;
        co_await NextFrame();
        ++frames;
        finished = true;
    }
};
KORAVEN_COMPONENT(Waiter);

class Ticker final : public Component {
public:
    std::vector<float> times;
    void OnStart() override {
        Repeat(0.0f, 5.0f, [this] { times.push_back(Time::time()); });
    }
};
KORAVEN_COMPONENT(Ticker);

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
};

// Keeps the entries that end in the suffix. The length check comes first because the subtraction
// would wrap round for an entry shorter than the suffix.
std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& suffix) {
    std::vector<std::string> out;
    for (const auto& l : log)
        if (l.size() >= suffix.size() &&
            l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(l);
    return out;
}

TEST_F(FrameLoopTest, BuiltSceneSetsUpEveryObjectBeforeAnyStartAndStartsBeforeFirstFrame) {
    SceneFixture f;
    // Holds set-up until EndBuild, so the whole tree exists before the first call is logged.
    f.scene().BeginBuild();
    GameObject* a = f.Make("A");
    f.Add<Recorder>(a);
    GameObject* b = f.Make("B", a);
    f.Add<Recorder>(b);
    GameObject* c = f.Make("C");
    f.Add<Recorder>(c);
    f.scene().EndBuild();
    f.Step(2);

    // Nine entries come before the first frame call: set-up and enable for each of three objects,
    // then three starts. Frame one fills entries 9 to 14, and frame two begins at 15.
    const std::vector<std::string> firstCalls(log.begin(), log.begin() + 9);
    EXPECT_EQ(firstCalls,
              (std::vector<std::string>{"A:setup", "A:enable", "B:setup", "B:enable", "C:setup",
                                        "C:enable", "A:start", "B:start", "C:start"}));
    // Frame one of 1/60 s runs no fixed step; frame two runs one, before the frames.
    EXPECT_EQ(
        std::vector<std::string>(log.begin() + 9, log.begin() + 15),
        (std::vector<std::string>{"A:frame", "B:frame", "C:frame", "A:late", "B:late", "C:late"}));
    EXPECT_EQ(std::vector<std::string>(log.begin() + 15, log.begin() + 18),
              (std::vector<std::string>{"A:fixed", "B:fixed", "C:fixed"}));
}

TEST_F(FrameLoopTest, FixedStepsFollowGameTime) {
    struct Case {
        float timeScale;
        int frames;
        int expectedSteps;
    };
    // Steps expected are frames / 60 * timeScale / 0.02, rounded down: 12 frames at half speed
    // give 0.1 s of game time, hence 5.
    const Case cases[] = {
        {1.0f, 6, 5},     // 0.1 s of game time
        {1.0f, 60, 50},   // one second
        {0.5f, 12, 5},    // half speed: half as many steps per real second
        {0.5f, 120, 50},  // two real seconds at half speed
        {0.0f, 60, 0},    // paused
    };
    for (const Case& c : cases) {
        // A new scene for each case, so no step count or leftover time carries over.
        SceneFixture f;
        Time::SetTimeScale(c.timeScale);
        Recorder* r = f.Add<Recorder>(f.Make("R"));
        f.Step(c.frames);
        EXPECT_EQ(r->fixedSteps, c.expectedSteps)
            << "scale " << c.timeScale << ", frames " << c.frames;
    }
}

TEST_F(FrameLoopTest, DeltaTimeIsFixedInsideFixedStepsAndScaledOutside) {
    struct Probe final : Component {
        float inFixed = 0, inFrame = 0;
        void OnFixedStep() override { inFixed = Time::deltaTime(); }
        void OnFrame() override { inFrame = Time::deltaTime(); }
    };
    // A component type local to a test is registered by hand; the static makes this happen once
    // even if the test is repeated in one process.
    static const bool registered = TypeRegistry::Get().Register<Probe>("Probe");
    (void)registered;
    SceneFixture f;
    Time::SetTimeScale(0.5f);
    Probe* p = f.Add<Probe>(f.Make("P"));
    // Ten frames at half speed are about 0.083 s of game time, enough for four fixed steps, so
    // both probes are filled.
    f.Step(10);
    // The time scale changes how often fixed steps run, not their length: 0.02 stays 0.02 at half
    // speed, while the frame's delta is halved.
    EXPECT_FLOAT_EQ(p->inFixed, 0.02f);
    EXPECT_FLOAT_EQ(p->inFrame, 0.5f / 60.0f);
    EXPECT_NEAR(Time::time(), 10 * 0.5f / 60.0f, 1e-6f);
}

TEST_F(FrameLoopTest, RoutineWaitsInGameTime) {
    for (float scale : {1.0f, 0.5f}) {
        SceneFixture f;
        Time::SetTimeScale(scale);
        Waiter* w = f.Add<Waiter>(f.Make("W"));
        // Three real seconds are 1.5 s of game time at half speed, which covers the one second
        // wait and the two frames after it.
        f.Simulate(3.0f);
        EXPECT_TRUE(w->finished);
        // One second of game time takes 1 / scale seconds of real time (within a frame).
        EXPECT_NEAR(w->resumedAt, 1.0f / scale, SceneFixture::kFrame + 1e-4f) << "scale " << scale;
    }
}

TEST_F(FrameLoopTest, NextFrameResumesOncePerFrame) {
    SceneFixture f;
    Waiter* w = f.Add<Waiter>(f.Make("W"));
    w->waitSeconds = 0.0f;
    f.Step(1);  // start runs the routine to its first wait
    EXPECT_EQ(w->frames, 0);
    f.Step(1);  // the zero wait ends, then the routine waits a frame
    EXPECT_EQ(w->frames, 0);
    f.Step(1);
    EXPECT_EQ(w->frames, 1);
    f.Step(1);
    EXPECT_EQ(w->frames, 2);
    EXPECT_TRUE(w->finished);
}

TEST_F(FrameLoopTest, DeactivatingAnObjectEndsItsRoutinesAndReactivationDoesNotSetUpAgain) {
    SceneFixture f;
    GameObject* go = f.Make("W");
    f.Add<Recorder>(go);
    Waiter* w = f.Add<Waiter>(go);
    f.Step(10);
    go->SetActive(false);
    // The one second wait was still pending after ten frames. Two more seconds would have ended
    // it, so a negative resumedAt proves that the routine was dropped.
    f.Simulate(2.0f);
    EXPECT_LT(w->resumedAt, 0.0f);
    go->SetActive(true);
    f.Step(1);
    EXPECT_EQ(Only(log, ":setup").size(), 1u);
    EXPECT_EQ(Only(log, ":disable").size(), 1u);
    // One enable from the first set-up and one from the reactivation.
    EXPECT_EQ(Only(log, ":enable").size(), 2u);
}

TEST_F(FrameLoopTest, DestroyingAnObjectEndsItsRoutinesAtEndOfFrame) {
    SceneFixture f;
    GameObject* go = f.Make("W");
    Waiter* w = f.Add<Waiter>(go);
    Ref<Waiter> ref(w);
    f.Step(2);
    f.scene().Destroy(go);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    f.Step(1);
    EXPECT_FALSE(ref);
    // Runs past the moment the wait would have ended, so a routine that outlived its object would
    // be resumed here.
    f.Simulate(2.0f);
    EXPECT_EQ(f.scene().Find("W"), nullptr);
}

TEST_F(FrameLoopTest, RepeatRunsAtDelayThenEveryPeriod) {
    SceneFixture f;
    Ticker* t = f.Add<Ticker>(f.Make("T"));
    // Long enough for the runs at 0, 5 and 10 s but not for the one at 15. The tolerance of 0.02
    // is a little more than one frame.
    f.Simulate(10.5f);
    ASSERT_EQ(t->times.size(), 3u);
    EXPECT_NEAR(t->times[0], 0.0f, 0.02f);
    EXPECT_NEAR(t->times[1], 5.0f, 0.02f);
    EXPECT_NEAR(t->times[2], 10.0f, 0.02f);
}

TEST_F(FrameLoopTest, ObjectsCreatedDuringAFrameStartNextFrame) {
    struct Spawner final : Component {
        void OnFrame() override {
            // The flag limits the spawner to one child, so the log holds only that child's calls.
            if (!spawned) {
                spawned = true;
                scene().CreateObject("Child")->AddComponent<Recorder>();
            }
        }
        bool spawned = false;
    };
    static const bool registered = TypeRegistry::Get().Register<Spawner>("Spawner");
    (void)registered;
    SceneFixture f;
    f.Add<Spawner>(f.Make("S"));
    f.Step(1);
    // Set-up and enable run as soon as the component is added, even in the middle of a frame; only
    // the start is put off.
    EXPECT_EQ(log, (std::vector<std::string>{"Child:setup", "Child:enable"}));
    f.Step(1);
    EXPECT_EQ(log[2], "Child:start");
}

TEST_F(FrameLoopTest, FrameTimeIsClampedToAThirdOfASecond) {
    SceneFixture f;
    f.Make("X");
    f.Step(1, 5.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 3.0f);
    // A third of a second holds 16 whole steps of 0.02 s (0.32 s); the rest is too short for
    // another.
    EXPECT_EQ(f.engine.fixedStepsLastFrame(), 16);
}

}  // namespace
