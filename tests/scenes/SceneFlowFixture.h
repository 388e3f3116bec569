#pragma once
// A small game of four scenes (0 "Menu", 1 "Pist1", 2 "Pist2", 3 "Garaj") for the
// scene-flow components: the test builds its objects into the menu scene in code, then
// steps frames and looks at which scene is in place, what was logged and which ads
// were shown. Loads finish at the end of the frame that asked, as in headless runs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/SceneManager.h"
#include "support/SceneFixture.h"

class SceneFlowTest : public ::testing::Test {
protected:
    SceneFlowTest() {
        Log::SetEcho(false);
        sink_ = Log::AddSink([this](const std::string& line) { log.push_back(line); });
        const char* root = std::getenv("KORAVEN_ROOT");
        const std::string dir = std::string(root && *root ? root : ".") + "/tests/data/sceneflow";
        Result<BuildList> list = BuildList::ReadFile(dir + "/build.json", dir);
        EXPECT_TRUE(list) << list.error();
        scenes = std::make_unique<SceneManagerSystem>(
            fx.engine,
            SceneManagerSettings{
                .assetsDir = dir, .buildList = std::move(list.value()), .finishInSameFrame = true});
        fx.engine.AddSystem(input);
        fx.engine.AddSystem(ads);
        Result<void> r = SceneManager::LoadScene(0);
        EXPECT_TRUE(r) << r.error();
    }
    ~SceneFlowTest() override {
        fx.engine.SetScene(nullptr);
        Log::RemoveSink(sink_);
        Log::SetEcho(true);
    }

    Scene& scene() { return fx.scene(); }
    std::string sceneName() { return fx.scene().name(); }

    /// One frame in which the back key goes down (and is released in the next).
    void PressBack() {
        input.SetKey(KeyCode::Escape, true);
        fx.Step();
        input.SetKey(KeyCode::Escape, false);
    }

    SceneFixture fx;
    InputSystem input;
    AlwaysFilledAdService ads{AdUnits{}};
    std::unique_ptr<SceneManagerSystem> scenes;
    std::vector<std::string> log;

private:
    int sink_ = 0;
};
