#pragma once
// The game's own scene files in a test's engine: the assets folder and a loader that puts
// a scene of it in place, its set-up run, as the game would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/scene/PrefabLibrary.h"
#include "platform/scene/SceneLoader.h"
#include "support/SceneFixture.h"

/// The game's assets: $KORAVEN_ROOT/assets, else the source tree's.
inline std::string GameAssets() {
    const char* root = std::getenv("KORAVEN_ROOT");
    if (root && *root) return std::string(root) + "/assets";
#ifdef KORAVEN_TEST_ROOT
    return std::string(KORAVEN_TEST_ROOT) + "/assets";
#else
    return "assets";
#endif
}

/// Loads `scenes/<file>` of the game's assets as build index `index` into the fixture.
inline ::testing::AssertionResult LoadGameScene(SceneFixture& f, const std::string& file,
                                                int index) {
    auto prefabs = std::make_shared<PrefabLibrary>(GameAssets() + "/prefabs");
    Result<std::unique_ptr<Scene>> scene =
        LoadSceneFromFile(GameAssets() + "/scenes/" + file, prefabs, index);
    if (!scene.ok()) return ::testing::AssertionFailure() << scene.error();
    f.engine.SetScene(std::move(scene.value()));
    return ::testing::AssertionSuccess();
}
