// The driving screen of Pist1 as loaded from the game's files, laid out at the phone and
// tablet sizes the game supports and at every touch-control size: no control may cover
// another control, the dashboard or the overhead map, and every control stays on the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/SettingsStoreSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "scenes/Ayarlar.h"
#include "support/GameScenes.h"
#include "support/LayoutBoxes.h"
#include "support/SceneFixture.h"

namespace {

class DrivingScreenLayout : public ::testing::TestWithParam<std::tuple<std::tuple<int, int>, int>> {
};

TEST_P(DrivingScreenLayout, NoControlCoversAnotherOrTheDashboard) {
    const auto [size, controlSize] = GetParam();
    const auto [width, height] = size;
    SceneFixture fx;
    SettingsStoreSystem store;
    fx.engine.AddSystem(store);
    fx.engine.screen.width = width;
    fx.engine.screen.height = height;
    ayarlar::Yaz(ayarlar::KontrolBoyutu, controlSize);
    auto prefabs = std::make_shared<PrefabLibrary>(GameAssets() + "/prefabs");
    Result<std::unique_ptr<Scene>> loaded =
        LoadSceneFromFile(GameAssets() + "/scenes/pist1.json", prefabs, 1);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    fx.engine.SetScene(std::move(loaded.value()));
    fx.Step(2);

    std::vector<Box> controls;
    for (const char* root : {"SurusKontrolleri", "AkisKanvasi"}) {
        GameObject* go = fx.scene().FindPath(root);
        ASSERT_NE(go, nullptr) << root;
        CollectControls(*go, controls);
    }
    ASSERT_GE(controls.size(), 8u) << "pedals, arrows, handbrake, gears, home and pause";
    std::vector<Box> dashboard;
    for (const char* path :
         {"HUD/Gosterge", "EkonomiHUD/PuanPanel", "EkonomiHUD/YakitPanel", "EkonomiHUD/DriftIcon",
          "EkonomiHUD/YuksekHizIcon", "SurusKontrolleri/TurPaneli"}) {
        GameObject* go = fx.scene().FindPath(path);
        ASSERT_NE(go, nullptr) << path;
        dashboard.push_back({path, go->GetComponent<RectTransform>()->worldRect()});
    }

    // The overhead map is no control, but it must neither cover one nor the dashboard.
    GameObject* map = fx.scene().FindPath("Harita/Cizim");
    ASSERT_NE(map, nullptr);
    const Box mapBox{"Harita/Cizim", map->GetComponent<RectTransform>()->worldRect()};
    for (const Box& d : dashboard)
        EXPECT_FALSE(Overlap(mapBox.rect, d.rect))
            << "the map " << Show(mapBox.rect) << " covers " << d.path << " " << Show(d.rect);
    dashboard.push_back(mapBox);

    // The follow button sits above the middle band where one finger turns auto-follow
    // off, so pressing it never turns auto-follow off again.
    GameObject* follow = fx.scene().FindPath("SurusKontrolleri/TakipDugmesi");
    ASSERT_NE(follow, nullptr);
    EXPECT_GE(follow->GetComponent<RectTransform>()->worldRect().yMin(), 0.75f * height)
        << Show(follow->GetComponent<RectTransform>()->worldRect());
    // It is hidden while auto-follow is on, so it is no control yet; once shown it must not
    // cover the lap times beside it.
    const Rect followRect = follow->GetComponent<RectTransform>()->worldRect();
    for (const Box& d : dashboard)
        EXPECT_FALSE(Overlap(followRect, d.rect)) << "the follow button " << Show(followRect)
                                                  << " covers " << d.path << " " << Show(d.rect);

    const Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    EXPECT_TRUE(mapBox.rect.xMin() >= 0 && mapBox.rect.yMin() >= 0 &&
                mapBox.rect.xMax() <= screen.xMax() && mapBox.rect.yMax() <= screen.yMax())
        << "the map " << Show(mapBox.rect) << " leaves the screen";
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Box& a = controls[i];
        EXPECT_TRUE(a.rect.xMin() >= 0 && a.rect.yMin() >= 0 && a.rect.xMax() <= screen.xMax() &&
                    a.rect.yMax() <= screen.yMax())
            << a.path << " " << Show(a.rect) << " leaves the screen";
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(Overlap(a.rect, controls[j].rect))
                << a.path << " " << Show(a.rect) << " covers " << controls[j].path << " "
                << Show(controls[j].rect);
        for (const Box& d : dashboard)
            EXPECT_FALSE(Overlap(a.rect, d.rect))
                << a.path << " " << Show(a.rect) << " covers " << d.path << " " << Show(d.rect);
    }
    fx.engine.SetScene(nullptr);
    fx.engine.RemoveSystem(store);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<std::tuple<int, int>, int>>& info) {
    const std::tuple<int, int> size = std::get<0>(info.param);
    return std::to_string(std::get<0>(size)) + "x" + std::to_string(std::get<1>(size)) +
           "_controls" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    PhonesAndTablets, DrivingScreenLayout,
    ::testing::Combine(::testing::Values(std::tuple{1280, 720}, std::tuple{1920, 1080},
                                         std::tuple{2340, 1080}, std::tuple{2048, 1536}),
                       ::testing::Values(80, 100, 130)),
    CaseName);

}  // namespace
