// Pist1 as loaded from the game's files, with points changed in the store by someone else
// (a gift, a reward, a purchase) between the car's own updates: the car's fuel and points
// controller and the out-of-fuel panel build on the stored total and never write an
// older copy over it, and the points label follows the store.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ads/AdService.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsStoreSystem.h"
#include "platform/ui/Text.h"
#include "profile/PlayerCar.h"
#include "profile/ProfileKeys.h"
#include "profile/YakitPuanKontrol.h"
#include "scenes/YakitBittiPaneli.h"
#include "support/GameScenes.h"
#include "support/SceneFixture.h"

namespace {

/// Pist1 with an empty tank and 500 points: the out-of-fuel panel is open.
struct EmptyTank {
    EmptyTank() {
        ads.connectivity.address.clear();
        fx.engine.AddSystem(store);
        fx.engine.AddSystem(ads);
        SettingsStore::SetInt(profile::Puan.name, 500);
        SettingsStore::SetFloat(profile::Yakit.name, 0.0f);
        loaded = LoadGameScene(fx, "pist1.json", 1);
        if (!loaded) return;
        fx.Step(3);
        if (GameObject* car = fx.scene().Find(profile::PlayerCarName()))
            economy = car->GetComponent<YakıtPuanKontrol>();
        // The tank runs dry.
        if (economy) economy->Yakıt = 0.0f;
        for (YakitBittiPaneli* p : fx.scene().FindObjectsOfType<YakitBittiPaneli>()) panel = p;
    }
    ~EmptyTank() {
        fx.engine.SetScene(nullptr);
        fx.engine.RemoveSystem(ads);
        fx.engine.RemoveSystem(store);
    }
    static int Stored() { return SettingsStore::GetInt(profile::Puan.name); }
    std::string Label() const {
        return economy->PuanMetni ? economy->PuanMetni->text : std::string("(no label)");
    }

    SceneFixture fx;
    SettingsStoreSystem store;
    // Every request fills at once and the video plays to its end as soon as it is shown.
    AlwaysFilledAdService ads{AdUnits{}};
    ::testing::AssertionResult loaded = ::testing::AssertionFailure();
    YakıtPuanKontrol* economy = nullptr;
    YakitBittiPaneli* panel = nullptr;
};

void RaiseReward(YakitBittiPaneli&) {
    Ads::RewardedVideo().RaiseRewarded({"coins", 1.0});
}

TEST(SharedPoints, AChangeFromElsewhereIsKeptByEveryLaterChange) {
    Log::SetEcho(false);
    struct Case {
        const char* name;
        bool paused;  ///< the change lands while the game is paused (the pause panel)
        void (*then)(YakitBittiPaneli&);
        int expected;  ///< stored points after it
    };
    // 500 stored, then +100 from elsewhere after the car's controller last looked.
    constexpr int kTow = 300;
    constexpr int kVideo = YakitBittiPaneli::kVideoOdulu;
    const Case cases[] = {
        {"nothing else", false, [](YakitBittiPaneli&) {}, 600},
        {"a tow, in the same frame", false, [](YakitBittiPaneli& p) { p.Cekici(); }, 600 - kTow},
        {"the video, paying for the tow", false, RaiseReward, 600 + kVideo - kTow},
        {"the video while paused", true, RaiseReward, 600 + kVideo - kTow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyTank t;
        ASSERT_TRUE(t.loaded);
        ASSERT_NE(t.economy, nullptr);
        ASSERT_NE(t.panel, nullptr);
        t.fx.Step(3);
        ASSERT_TRUE(t.panel->acik()) << t.economy->Yakıt;
        t.fx.engine.SetPaused(c.paused);
        SettingsStore::SetInt(profile::Puan.name, EmptyTank::Stored() + 100);
        c.then(*t.panel);
        t.fx.Step(5);
        EXPECT_EQ(EmptyTank::Stored(), c.expected);
        // The car's controller holds the stored total, and so does the label, paused or not.
        EXPECT_EQ(static_cast<int>(t.economy->Puan), c.expected);
        EXPECT_EQ(t.Label(), std::to_string(c.expected));
        t.fx.engine.SetPaused(false);
        t.fx.Step(5);
        EXPECT_EQ(EmptyTank::Stored(), c.expected) << "the next frames write nothing older over it";
    }
    Log::SetEcho(true);
}

}  // namespace
