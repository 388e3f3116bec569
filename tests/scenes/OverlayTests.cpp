// The frame-rate overlay and the screenshot key, run in small scenes.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Screen.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsStoreSystem.h"
#include "scenes/EkranYakala.h"
#include "scenes/FPSGoster.h"
#include "support/SceneFixture.h"

namespace {

TEST(FPSGosterFormat, ShowsMillisecondsWithOneDecimalAndWholeFramesPerSecond) {
    struct Case {
        float seconds;
        const char* text;
    };
    const Case cases[] = {
        {1.0f / 60.0f, "16.7 ms (60 fps)"},
        {1.0f / 120.0f, "8.3 ms (120 fps)"},
        {0.0333333f, "33.3 ms (30 fps)"},
        {0.1f, "100.0 ms (10 fps)"},
        // Halves go away from zero, judged on the float's own digits.
        {0.01665f, "16.7 ms (60 fps)"},
        {0.008f, "8.0 ms (125 fps)"},
        {0.4f, "400.0 ms (3 fps)"},  // 2.5 fps rounds up
        {0.00999f, "10.0 ms (100 fps)"},
        {0.0f, "0.0 ms (∞ fps)"},
    };
    for (const Case& c : cases) EXPECT_EQ(FPSGoster::Format(c.seconds), c.text) << c.seconds;
}

TEST(FPSGosterFormat, TheDetailLineCountsDrawCallsAndTriangles) {
    struct Case {
        int drawCalls, triangles;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "0 draw calls, 0 triangles"},
        {142, 51234, "142 draw calls, 51234 triangles"},
        {1097, 1250000, "1097 draw calls, 1250000 triangles"},
    };
    for (const Case& c : cases) EXPECT_EQ(FPSGoster::FormatDrawn(c.drawCalls, c.triangles), c.text);
}

class OverlayTest : public ::testing::Test {
protected:
    // The setting is stored as 1 before the overlay is added, because a missing key leaves it
    // hidden and the label tests would then find no draw call.
    OverlayTest() {
        fx.engine.screen.width = 1280;
        fx.engine.screen.height = 720;
        fx.engine.AddSystem(gui);
        fx.engine.AddSystem(input);
        fx.engine.AddSystem(store);
        SettingsStore::SetInt("FPSGoster", 1);
        fps = fx.Add<FPSGoster>(fx.Make("Gelistirme"));
    }
    // Both systems are members declared after fx, so they are destroyed before it; they leave the
    // engine here while they are still alive.
    ~OverlayTest() override {
        fx.engine.RemoveSystem(input);
        fx.engine.RemoveSystem(gui);
    }

    SceneFixture fx;
    GuiSystem gui;
    InputSystem input;
    SettingsStoreSystem store;
    FPSGoster* fps = nullptr;
};

TEST_F(OverlayTest, SettlesOnSixtyFramesPerSecondAndDrawsAYellowLabel) {
    // Smoothing closes a tenth of the gap per frame, so after 300 frames 0.9^300 of the starting
    // error is left, far below the 1e-6 tolerance whatever value it began with.
    fx.Simulate(5.0f);
    EXPECT_NEAR(fps->deltaTime, 1.0f / 60.0f, 1e-6f);
    const auto& calls = Gui::FrameCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, GuiCall::Kind::Label);
    EXPECT_EQ(calls[0].text, "16.7 ms (60 fps)");
    // x = W/3, y = 5, width W, height 2H/100; font 2H/50, all whole pixels.
    EXPECT_EQ(calls[0].rect, (Rect{426, 5, 1280, 14}));
    // 2 * 720 / 50 is 28.8, cut to 28 and not rounded to 29; in the same way the x above is 1280 /
    // 3 = 426.67, cut to 426.
    EXPECT_EQ(calls[0].style.fontSize, 28);
    EXPECT_EQ(calls[0].style.alignment, TextAnchor::UpperLeft);
    EXPECT_EQ(calls[0].style.textColor, (Color{1.5f, 1.5f, 0.0f, 1.0f}));
}

TEST_F(OverlayTest, AJumpInFrameTimeClosesATenthOfTheGapPerFrame) {
    fx.Simulate(5.0f);
    const float before = fps->deltaTime;
    fx.Step(1, 0.1f);
    // Starting near 0.0167, the first long frame gives about 0.025 and the second about 0.0325.
    EXPECT_NEAR(fps->deltaTime, before + (0.1f - before) * 0.1f, 1e-6f);
    const float second = fps->deltaTime;
    fx.Step(1, 0.1f);
    EXPECT_NEAR(fps->deltaTime, second + (0.1f - second) * 0.1f, 1e-6f);
}

TEST_F(OverlayTest, SlowMotionShowsTheScaledFrameTime) {
    // At half speed a 1/60 s frame counts as 1/120 s of game time, and that scaled value is what
    // the label shows.
    Time::SetTimeScale(0.5f);
    fx.Simulate(5.0f);
    EXPECT_EQ(Gui::FrameCalls().at(0).text, "8.3 ms (120 fps)");

    // Paused: the shown time decays towards zero and the rate keeps growing.
    Time::SetTimeScale(0.0f);
    // Sixty frames leave 0.9^60, about 0.0018, of 0.00833 s: roughly 0.000015 s, inside both
    // limits below.
    fx.Step(60);
    EXPECT_LT(fps->deltaTime, 1e-4f);
    EXPECT_GT(1.0f / fps->deltaTime, 10000.0f);
}

TEST_F(OverlayTest, TheSettingShowsTheOverlayAndPlayersStartWithItHidden) {
    struct Case {
        const char* stored;  ///< null: the key is missing (a player's first run)
        bool shown;
    };
    for (const Case c : {Case{"0", false}, Case{"1", true}, Case{nullptr, false}, Case{"7", false},
                         Case{"evet", false}}) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        // A fresh table drops the value of the previous case, which the missing-key case depends
        // on.
        store.table() = SettingsTable();
        // Only a stored 1 shows the overlay; another number such as 7, or text, hides it just as 0
        // does.
        if (c.stored) store.table().Set("FPSGoster", ParseSettingValue(c.stored));
        fx.Step(3);
        EXPECT_EQ(Gui::FrameCalls().size(), c.shown ? 1u : 0u);
        EXPECT_GT(fps->deltaTime, 0.0f) << "smoothing goes on while hidden";
    }
}

TEST_F(OverlayTest, TheFKeyAsksForAScreenshotNamedByTheGameClock) {
    auto* capture = fx.Add<EkranYakala>(fx.Make("Yakala"));
    fx.Step(10);
    EXPECT_TRUE(capture->lastCapture().empty()) << "no key, no screenshot";

    input.SetKey(KeyCode::F, true);
    fx.Step();
    const std::string first = capture->lastCapture();
    // The search is for a part of the string, so the capture may carry a folder before the name.
    // The clock still holds the time of the frame that took it.
    EXPECT_NE(first.find(EkranYakala::FileName(Time::time())), std::string::npos) << first;
    // Holding the key takes no more; a second press later gets another name.
    fx.Step(5);
    EXPECT_EQ(capture->lastCapture(), first);
    input.SetKey(KeyCode::F, false);
    // A frame must see the key up, or the next SetKey would only continue the same hold.
    fx.Step();
    input.SetKey(KeyCode::F, true);
    fx.Step();
    EXPECT_NE(capture->lastCapture(), first);
}

TEST(EkranYakalaName, TwoTimesGiveTwoNames) {
    EXPECT_EQ(EkranYakala::FileName(12.5f), "KORAVEN_12.5.png");
    EXPECT_EQ(EkranYakala::FileName(0.0f), "KORAVEN_0.png");
    // These are the clock values of two neighbouring frames at 60 fps, so the name must keep
    // enough decimals to tell them apart.
    EXPECT_NE(EkranYakala::FileName(3.0166667f), EkranYakala::FileName(3.0333333f));
}

}  // namespace
