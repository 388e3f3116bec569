// The ad components on a simulated provider: the timed interstitial, the video button and
// its reward, the refresh button, and a full-screen ad holding the game still.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsStoreSystem.h"
#include "profile/ProfileKeys.h"
#include "scenes/BannerReklam.h"
#include "scenes/CarReset.h"
#include "scenes/InternetBaglantiKontrol.h"
#include "scenes/VideoReklamGoster.h"
#include "scenes/YenileButon.h"
#include "support/SceneFixture.h"

namespace {

const AdUnits kUnits;

/// A scene in code on a simulated provider whose units behave as the test says. The
/// connectivity check goes to a port nobody listens on (it fails at once and harms nothing).
class AdsTest : public ::testing::Test {
protected:
    explicit AdsTest(AdUnitBehaviour defaults = {},
                     std::map<std::string, AdUnitBehaviour> units = {})
        : ads(kUnits, defaults, std::move(units)) {
        Log::SetEcho(false);
        sink_ = Log::AddSink([this](const std::string& line) { log.push_back(line); });
        ads.connectivity.address = "http://127.0.0.1:9/";
        fx.engine.AddSystem(store);
        fx.engine.AddSystem(ads);
        SettingsStore::SetInt(profile::Puan.name, 100);
    }
    ~AdsTest() override {
        fx.engine.SetScene(nullptr);
        Log::RemoveSink(sink_);
        Log::SetEcho(true);
    }

    /// A fresh scene in place of the current one, as a scene load does.
    void NewScene() { fx.engine.SetScene(std::make_unique<Scene>("Test")); }

    int Count(const std::string& line) const {
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }

    SceneFixture fx;
    SettingsStoreSystem store;
    SimulatedAdService ads;
    std::vector<std::string> log;

private:
    int sink_ = 0;
};

TEST_F(AdsTest, TheTimedInterstitialIsOfferedEvery240SecondsOfGameTime) {
    fx.Add<InternetBaglantiKontrol>(fx.Make("Reklamlar"));
    const std::string shown = "Reklam gösterildi: " + kUnits.exitInterstitial;
    struct Checkpoint {
        float at;  ///< s of game time since scene start
        int offers;
    };
    float now = 0.0f;
    for (const Checkpoint c :
         {Checkpoint{239.5f, 0}, {240.5f, 1}, {479.5f, 1}, {480.5f, 2}, {500.0f, 2}}) {
        fx.Simulate(c.at - now);
        now = c.at;
        EXPECT_EQ(Count(shown), c.offers) << "at " << c.at << " s";
    }
}

TEST_F(AdsTest, SlowMotionStretchesTheInterstitialTimer) {
    fx.Add<InternetBaglantiKontrol>(fx.Make("Reklamlar"));
    fx.engine.clock().timeScale = 0.5f;
    fx.Simulate(479.0f);  // 239.5 s of game time
    EXPECT_EQ(ads.shown(), 0);
    fx.Simulate(2.0f);
    EXPECT_EQ(ads.shown(), 1);
}

TEST_F(AdsTest, TheBannerIsRequestedAndShownAtTheBottomAtSceneStart) {
    auto* banner = fx.Add<BannerReklam>(fx.Make("Reklamlar"));
    fx.Step();
    ASSERT_NE(banner->view(), nullptr);
    EXPECT_TRUE(banner->view()->IsLoaded());
    // An adaptive banner: an eighth of a phone's height, within 32..90 px.
    for (const auto& [w, h, px] : {std::tuple{1280.f, 720.f, 90.f}, std::tuple{800.f, 480.f, 60.f},
                                   std::tuple{320.f, 200.f, 32.f}})
        EXPECT_FLOAT_EQ(banner->view()->Height(w, h), px) << w << "x" << h;
}

class RewardTest : public AdsTest {};

TEST_F(RewardTest, ACompletedVideoAdds2000OnceAfterFiftySceneChanges) {
    for (int i = 0; i < 50; ++i) {
        NewScene();
        fx.Add<VideoReklamGoster>(fx.Make("VideoButon"));
        fx.Step();
    }
    EXPECT_EQ(ads.RewardedVideo().subscriberCount(), 1) << "one per living button";
    auto* button = fx.scene().FindObjectOfType<VideoReklamGoster>();
    ASSERT_NE(button, nullptr);
    button->OnPointerDown({});
    fx.Step();
    EXPECT_EQ(SettingsStore::GetInt(profile::Puan.name), 2100);
    EXPECT_EQ(button->YeniPuan, 2100);
    fx.Step(10);
    EXPECT_EQ(SettingsStore::GetInt(profile::Puan.name), 2100) << "no reward twice";
}

TEST_F(RewardTest, TheRewardAddsTheFixedAmountWhateverTheProviderReports) {
    auto* button = fx.Add<VideoReklamGoster>(fx.Make("VideoButon"));
    fx.Step();
    ads.RewardedVideo().RaiseRewarded({"gems", 7.0});
    fx.Step();
    EXPECT_EQ(SettingsStore::GetInt(profile::Puan.name), 2100);
    EXPECT_EQ(button->YeniPuan, 2100);
}

TEST_F(RewardTest, ARewardRaisedOnAnotherThreadIsAppliedOnTheMainThreadNextFrame) {
    fx.Add<VideoReklamGoster>(fx.Make("VideoButon"));
    fx.Step();
    std::thread::id appliedOn;
    auto watch = ads.RewardedVideo().Subscribe(
        [&](const AdReward&) { appliedOn = std::this_thread::get_id(); });
    std::thread([&] { ads.RewardedVideo().RaiseRewarded({"coins", 10}); }).join();
    EXPECT_EQ(SettingsStore::GetInt(profile::Puan.name), 100)
        << "the store is not touched off the frame";
    fx.Step();
    EXPECT_EQ(SettingsStore::GetInt(profile::Puan.name), 2100);
    EXPECT_EQ(appliedOn, std::this_thread::get_id());
}

class VideoLoadingTest : public AdsTest {
protected:
    VideoLoadingTest() : AdsTest({}, {{kUnits.rewardedVideo, {.latencySeconds = 1.0f}}}) {}
};

TEST_F(VideoLoadingTest, APressWithNoVideoLoadedShowsNothingAndRequestsANewOne) {
    auto* button = fx.Add<VideoReklamGoster>(fx.Make("VideoButon"));
    fx.Simulate(0.5f);
    ASSERT_FALSE(button->OdulTabanliVideo->IsLoaded());
    button->OnPointerDown({});
    fx.Simulate(0.75f);
    EXPECT_EQ(ads.shown(), 0);
    // The press asked afresh, so the video is ready a second after the press, not after
    // the first request.
    EXPECT_FALSE(button->OdulTabanliVideo->IsLoaded());
    fx.Simulate(0.5f);
    EXPECT_TRUE(button->OdulTabanliVideo->IsLoaded());
    EXPECT_EQ(SettingsStore::GetInt(profile::Puan.name), 100);
}

class VideoClosedEarlyTest : public AdsTest {
protected:
    VideoClosedEarlyTest()
        : AdsTest({}, {{kUnits.rewardedVideo, {.showSeconds = 15.0f, .reward = false}}}) {}
};

TEST_F(VideoClosedEarlyTest, AVideoClosedBeforeItsEndGivesNothing) {
    auto* button = fx.Add<VideoReklamGoster>(fx.Make("VideoButon"));
    fx.Step();
    button->OnPointerDown({});
    fx.Simulate(16.0f);
    EXPECT_FALSE(ads.showingFullScreen());
    EXPECT_EQ(SettingsStore::GetInt(profile::Puan.name), 100);
}

/// The refresh button with the return unit filling, or never filling.
class RefreshTest : public AdsTest, public ::testing::WithParamInterface<bool> {
protected:
    RefreshTest() : AdsTest({}, {{kUnits.returnInterstitial, {.fill = GetParam()}}}) {}
};

TEST_P(RefreshTest, ThePressResetsTheCarWhetherOrNotAnAdLoaded) {
    GameObject* points = fx.Make("YenilemeNoktalari");
    auto* button = fx.Add<YenileButon>(fx.Make("YenileButon"));
    button->YenilemeNoktaları = points;
    fx.Step();
    const std::shared_ptr<InterstitialAd> first = button->interstitial;
    const int before = CarResetsAsked();
    button->OnPointerDown({});
    EXPECT_EQ(CarResetsAsked(), before + 1);
    EXPECT_EQ(ads.shown(), GetParam() ? 1 : 0);
    EXPECT_NE(button->interstitial, first) << "a fresh handle after each press";
    button->OnPointerDown({});
    EXPECT_EQ(CarResetsAsked(), before + 2);
    EXPECT_EQ(ads.shown(), GetParam() ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(FilledOrNot, RefreshTest, ::testing::Bool());

class FullScreenTest : public AdsTest {
protected:
    FullScreenTest() : AdsTest({.showSeconds = 3.0f}) {}
};

TEST_F(FullScreenTest, AnInterstitialHoldsTheGameUntilItCloses) {
    auto* button = fx.Add<YenileButon>(fx.Make("YenileButon"));
    fx.Step();
    const float clockBefore = fx.engine.clock().time;
    button->OnPointerDown({});
    EXPECT_FALSE(fx.engine.paused()) << "the rest of the frame goes on";
    fx.Step();
    EXPECT_TRUE(fx.engine.paused());
    EXPECT_TRUE(ads.showingFullScreen());
    fx.Simulate(2.5f);
    EXPECT_TRUE(fx.engine.paused());
    EXPECT_NEAR(fx.engine.clock().time, clockBefore + SceneFixture::kFrame, 1e-4f)
        << "the game clock holds";
    fx.Simulate(1.0f);
    EXPECT_FALSE(fx.engine.paused());
    EXPECT_FALSE(ads.showingFullScreen());
}

TEST_F(FullScreenTest, AnAdStillShowingHoldsTheNextSceneToo) {
    auto* button = fx.Add<YenileButon>(fx.Make("YenileButon"));
    fx.Step();
    button->OnPointerDown({});
    NewScene();
    fx.Step();
    EXPECT_TRUE(fx.engine.paused());
    fx.Simulate(3.5f);
    EXPECT_FALSE(fx.engine.paused());
}

TEST_F(FullScreenTest, APauseTheAdDidNotMakeStaysWhenItCloses) {
    auto* button = fx.Add<YenileButon>(fx.Make("YenileButon"));
    fx.Step();
    fx.engine.SetPaused(true);
    button->OnPointerDown({});
    fx.Simulate(4.0f);
    EXPECT_FALSE(ads.showingFullScreen());
    EXPECT_TRUE(fx.engine.paused());
}

// The window loses focus under the ad and the pause panel pauses the game: the ad closing
// lets go of its own hold only, so the player comes back to the pause panel, not a drive.
TEST_F(FullScreenTest, APauseAskedWhileTheAdShowsStaysWhenItCloses) {
    auto* button = fx.Add<YenileButon>(fx.Make("YenileButon"));
    fx.Step();
    button->OnPointerDown({});
    fx.Step();
    ASSERT_TRUE(fx.engine.paused());
    fx.engine.SetPaused(true);
    fx.Simulate(4.0f);
    EXPECT_FALSE(ads.showingFullScreen());
    EXPECT_TRUE(fx.engine.paused());
    fx.engine.SetPaused(false);
    EXPECT_FALSE(fx.engine.paused());
}

class FailingUnitsTest : public AdsTest {
protected:
    FailingUnitsTest() : AdsTest({.fill = true, .latencySeconds = 0.5f, .failure = "ağ hatası"}) {}
};

TEST_F(FailingUnitsTest, AFailedHandleIsNeverShownAndEachFailureIsOneLine) {
    auto* button = fx.Add<YenileButon>(fx.Make("YenileButon"));
    fx.Simulate(1.0f);
    EXPECT_EQ(Count("Reklam yüklenemedi: " + kUnits.returnInterstitial + ": ağ hatası"), 1);
    button->interstitial->Show();  // asked even though it failed: nothing happens
    button->OnPointerDown({});
    fx.Step();
    EXPECT_EQ(ads.shown(), 0);
    EXPECT_FALSE(fx.engine.paused());
}

}  // namespace

namespace {

/// The house provider as in a window: its interstitial stays until its close button is
/// pressed with the mouse (through the engine's input, as the window delivers it).
class HouseCloseTest : public ::testing::Test {
protected:
    HouseCloseTest() {
        Log::SetEcho(false);
        fx.engine.screen.width = 1280;
        fx.engine.screen.height = 720;
        fx.engine.AddSystem(input);
        fx.engine.AddSystem(ads);
    }
    ~HouseCloseTest() override {
        fx.engine.SetScene(nullptr);
        Log::SetEcho(true);
    }
    /// A press and release of the mouse at a point given from the screen's top-left.
    void ClickAt(Vec2 fromTop) {
        const Vec2 at{fromTop.x, 720.0f - fromTop.y};
        input.SetMouse(at, 0, true);
        fx.Step();
        input.SetMouse(at, 0, false);
        fx.Step();
    }

    SceneFixture fx;
    InputSystem input;
    HouseAdService ads{kUnits, /*headless=*/false};
};

TEST_F(HouseCloseTest, TheCloseButtonAppearsAfterThreeSecondsAndOnlyAPressOnItCloses) {
    const auto ad = ads.CreateInterstitial(kUnits.returnInterstitial);
    ad->Request();
    fx.Simulate(1.6f);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    fx.Step();
    ASSERT_TRUE(ads.showingFullScreen());
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_FALSE(ads.closeButton().has_value());
    // Where the button will be: the top right corner.
    const Vec2 button{1280.0f - 0.09f * 720.0f * 0.8f, 0.09f * 720.0f * 0.8f};
    struct Press {
        float atSeconds;  ///< since the show
        Vec2 where;
        bool closes;
    };
    float now = SceneFixture::kFrame;
    for (const Press p : {Press{1.0f, button, false},
                          {2.8f, button, false},
                          {3.2f, {640.0f, 360.0f}, false},
                          {3.4f, {1280.0f - 300.0f, 40.0f}, false},
                          {3.6f, button, true}}) {
        SCOPED_TRACE(p.atSeconds);
        fx.Simulate(p.atSeconds - now);
        now = p.atSeconds + 2 * SceneFixture::kFrame;
        EXPECT_EQ(ads.closeButton().has_value(), p.atSeconds >= 3.0f);
        if (const auto rect = ads.closeButton()) {
            EXPECT_TRUE(rect->Contains(button));
            EXPECT_GT(rect->xMin(), 1280.0f * 0.8f);
            EXPECT_LT(rect->yMax(), 720.0f * 0.2f);
        }
        ClickAt(p.where);
        EXPECT_EQ(ads.showingFullScreen(), !p.closes);
        EXPECT_EQ(fx.engine.paused(), !p.closes);
    }
    // The game goes on, and the pointer is the game's again.
    fx.Step();
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_EQ(ads.shown(), 1);
}

/// Counts the back-key presses the scene's own components see (the track's way home).
class BackKeyWatcher final : public Component {
public:
    int seen = 0;
    void OnFrame() override { seen += Input::GetKeyDown(KeyCode::Escape) ? 1 : 0; }
};
KORAVEN_COMPONENT(BackKeyWatcher);

TEST_F(HouseCloseTest, TheBackKeyClosesTheAdOnceItsCloseButtonShowsAndGoesNoFurther) {
    auto* watcher = fx.Add<BackKeyWatcher>(fx.Make("Pist"));
    const auto ad = ads.CreateInterstitial(kUnits.returnInterstitial);
    ad->Request();
    fx.Simulate(1.6f);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    fx.Step();
    ASSERT_TRUE(ads.showingFullScreen());
    const auto pressBack = [&] {
        input.SetKey(KeyCode::Escape, true);
        fx.Step();
        input.SetKey(KeyCode::Escape, false);
        fx.Step();
    };
    fx.Simulate(1.0f);
    pressBack();  // before the close button: the ad stays
    EXPECT_TRUE(ads.showingFullScreen());
    EXPECT_TRUE(fx.engine.paused());
    fx.Simulate(2.5f);
    pressBack();
    EXPECT_FALSE(ads.showingFullScreen());
    EXPECT_FALSE(fx.engine.paused());
    EXPECT_EQ(watcher->seen, 0) << "the press that closed the ad also reached the scene";
    pressBack();  // with the ad gone, the back key is the scene's again
    EXPECT_EQ(watcher->seen, 1);
}

}  // namespace
