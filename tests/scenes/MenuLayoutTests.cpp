// The main menu as loaded from the game's files, with its banner shown, laid out at the
// phone and tablet sizes the game supports: the banner at the bottom of the screen never
// lies over a control (a button, a track card), no control covers another, and every
// control stays on the screen.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStoreSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "support/GameScenes.h"
#include "support/LayoutBoxes.h"
#include "support/SceneFixture.h"

namespace {

class MenuLayout : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(MenuLayout, TheBannerCoversNoControlAndNoControlCoversAnother) {
    const auto [width, height] = GetParam();
    Log::SetEcho(false);
    SceneFixture fx;
    SettingsStoreSystem store;
    // Every request fills at once, so the banner is up from the menu's first frame.
    SimulatedAdService ads(AdUnits{}, AdUnitBehaviour{});
    ads.connectivity.address.clear();
    fx.engine.AddSystem(store);
    fx.engine.AddSystem(ads);
    fx.engine.screen.width = width;
    fx.engine.screen.height = height;
    ASSERT_TRUE(LoadGameScene(fx, "menu.json", 0));
    fx.Step(3);

    std::vector<Box> controls;
    for (Canvas* canvas : fx.scene().Service<UiEventSystem>().CanvasesInOrder())
        CollectControls(canvas->gameObject(), controls);
    ASSERT_GE(controls.size(), 5u) << "start, garage, settings, video and the track cards";
    bool cards = false;
    for (const Box& c : controls) cards = cards || c.path.find("Kart") != std::string::npos;
    EXPECT_TRUE(cards) << "the track cards are controls too";

    const auto banner =
        Ads::CreateBanner(ads.units().banner, BannerSize::AdaptiveFullWidth, AdPosition::Bottom);
    const float bw = static_cast<float>(width), bh = banner->Height(bw, static_cast<float>(height));
    ASSERT_GT(bh, 0.0f);
    const Rect bannerRect{0.0f, 0.0f, bw, bh};
    const Rect screen{0.0f, 0.0f, bw, static_cast<float>(height)};
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(Overlap(controls[i].rect, controls[j].rect))
                << controls[i].path << " " << Show(controls[i].rect) << " covers "
                << controls[j].path << " " << Show(controls[j].rect);
    for (const Box& c : controls) {
        EXPECT_FALSE(Overlap(c.rect, bannerRect))
            << c.path << " " << Show(c.rect) << " lies under the banner " << Show(bannerRect);
        EXPECT_TRUE(c.rect.xMin() >= 0 && c.rect.yMin() >= 0 && c.rect.xMax() <= screen.xMax() &&
                    c.rect.yMax() <= screen.yMax())
            << c.path << " " << Show(c.rect) << " leaves the screen";
    }
    fx.engine.SetScene(nullptr);
    fx.engine.RemoveSystem(ads);
    fx.engine.RemoveSystem(store);
    Log::SetEcho(true);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
    return std::to_string(std::get<0>(info.param)) + "x" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(PhonesAndTablets, MenuLayout,
                         ::testing::Values(std::tuple{1280, 720}, std::tuple{1920, 1080},
                                           std::tuple{2340, 1080}, std::tuple{2048, 1536}),
                         CaseName);

}  // namespace
