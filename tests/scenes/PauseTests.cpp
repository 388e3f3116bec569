// A paused engine: the game world stands still (game clock, fixed steps, per-frame calls
// and routines), the UI and the pause panel keep running, sound holds, and resuming goes
// on from the same state.
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/core/TypeInfo.h"
#include "support/SceneFixture.h"
#include "support/SilentAudio.h"

namespace {

/// Counts what the frame loop gives it; its routine ticks once per frame.
struct WorldCounts {
    int frames = 0;
    int fixedSteps = 0;
    int routineTicks = 0;
    int repeats = 0;
};

class WorldCounter final : public Component, public WorldCounts {
public:
    void OnStart() override {
        StartRoutine(Tick());
        Repeat(0.5f, 0.5f, [this] { ++repeats; });
    }
    void OnFrame() override { ++frames; }
    void OnFixedStep() override { ++fixedSteps; }

private:
    Routine Tick() {
        for (;;) {
            co_await NextFrame();
            ++routineTicks;
        }
    }
};
KORAVEN_COMPONENT(WorldCounter);

/// Like the pause panel: runs while paused.
class PanelCounter final : public Component {
public:
    int frames = 0;
    int routineTicks = 0;
    static void Describe(TypeInfo& t) { t.RunsWhilePaused(); }
    void OnStart() override { StartRoutine(Tick()); }
    void OnFrame() override { ++frames; }

private:
    Routine Tick() {
        for (;;) {
            co_await NextFrame();
            ++routineTicks;
        }
    }
};
KORAVEN_COMPONENT(PanelCounter);

TEST(Pause, HoldsTheWorldAndKeepsThePanelAndRealTimeGoing) {
    SceneFixture fx;
    SilentAudio audio(fx.engine);
    auto* world = fx.Add<WorldCounter>(fx.Make("Dunya"));
    auto* panel = fx.Add<PanelCounter>(fx.Make("Panel"));
    fx.engine.clock().timeScale = 0.5f;  // slow motion in force when the pause comes
    fx.Simulate(1.0f);

    const WorldCounts before = *world;
    const float gameClock = Time::time();
    const float realClock = Time::unscaledTime();
    const int panelFrames = panel->frames;
    const int panelTicks = panel->routineTicks;
    fx.engine.SetPaused(true);
    EXPECT_TRUE(audio.system.paused());
    fx.Simulate(2.0f);

    EXPECT_EQ(world->frames, before.frames);
    EXPECT_EQ(world->fixedSteps, before.fixedSteps);
    EXPECT_EQ(world->routineTicks, before.routineTicks);
    EXPECT_EQ(world->repeats, before.repeats);
    EXPECT_EQ(fx.engine.fixedStepsLastFrame(), 0);
    EXPECT_EQ(Time::time(), gameClock);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::unscaledTime() - realClock, 2.0f, 1e-3f);
    EXPECT_EQ(panel->frames, panelFrames + 120);
    EXPECT_EQ(panel->routineTicks, panelTicks + 120);
    EXPECT_EQ(Time::timeScale(), 0.5f);

    fx.engine.SetPaused(false);
    EXPECT_FALSE(audio.system.paused());
    fx.Simulate(1.0f);
    EXPECT_EQ(world->frames, before.frames + 60);
    EXPECT_EQ(world->routineTicks, before.routineTicks + 60);
    // Half-speed game time: 0.5 s of it, 25 steps and one more repeat.
    EXPECT_EQ(world->fixedSteps, before.fixedSteps + 25);
    EXPECT_EQ(world->repeats, before.repeats + 1);
    EXPECT_NEAR(Time::time() - gameClock, 0.5f, 1e-4f);
}

TEST(Pause, ANewSceneStartsUnpaused) {
    SceneFixture fx;
    fx.engine.SetPaused(true);
    fx.engine.SetScene(std::make_unique<Scene>("Sonraki"));
    EXPECT_FALSE(fx.engine.paused());
}

TEST(Pause, EveryLossOfFocusIsCounted) {
    SceneFixture fx;
    EXPECT_TRUE(fx.engine.focused());
    fx.engine.SetFocused(false);
    fx.engine.SetFocused(false);  // one loss until focus comes back
    fx.engine.SetFocused(true);
    fx.engine.SetFocused(false);
    EXPECT_FALSE(fx.engine.focused());
    EXPECT_EQ(fx.engine.focusLosses(), 2);
}

}  // namespace
