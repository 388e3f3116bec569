// The frame rate a windowed run holds itself to.
#include <gtest/gtest.h>

#include "platform/app/FramePacer.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace {

// The rate is the smallest limit that applies. A refresh rate of 0 means unknown and is replaced
// by kDefaultFrameRate, while an engine cap of 0 means no cap. On a 60 Hz screen in the menu with
// a cap of 20 the answer is 20; with a cap of 240 outside the menu it stays 60.
TEST(FrameRateCap, RefreshRateThenTheMenuAndTheEnginesOwnCap) {
    struct Case {
        const char* what;
        int refresh, engineCap;
        bool menu;
        int expected;
    };
    const Case cases[] = {
        {"a 60 Hz screen", 60, 0, false, 60},
        {"a 144 Hz screen", 144, 0, false, 144},
        {"refresh rate unknown", 0, 0, false, kDefaultFrameRate},
        {"the main menu", 144, 0, true, kMenuFrameRate},
        {"the main menu on a slow screen", 24, 0, true, 24},
        {"a pause screen lowers it", 60, 30, false, 30},
        {"a cap above the refresh rate changes nothing", 60, 240, false, 60},
        {"the lower of the menu and the cap", 60, 20, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FrameRateCap(c.refresh, c.engineCap, c.menu), c.expected);
    }
}

// This overload takes its inputs from the engine: build index 0 marks the menu, and index 1 lifts
// the menu limit again.
TEST(FrameRateCap, TheEngineKnowsItsMenuByBuildIndex) {
    Engine engine;
    auto menu = std::make_unique<Scene>("Menu");
    menu->buildIndex = 0;
    engine.SetScene(std::move(menu));
    EXPECT_EQ(FrameRateCap(engine), kMenuFrameRate) << "no window: the default refresh rate";
    auto track = std::make_unique<Scene>("Pist1");
    track->buildIndex = 1;
    engine.SetScene(std::move(track));
    EXPECT_EQ(FrameRateCap(engine), kDefaultFrameRate);
    engine.frameRateCap = 30;
    EXPECT_EQ(FrameRateCap(engine), 30);
}

}  // namespace
