// Gifts along the road: placed 30 seconds after the start and after each pickup, worth
// 500 points a second after the touch.

#include <gtest/gtest.h>

#include <map>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsStoreSystem.h"
#include "platform/ui/Text.h"
#include "profile/HediyeOlustur.h"
#include "profile/ProfileKeys.h"
#include "profile/PuanHediyeEt.h"
#include "support/SceneFixture.h"
#include "support/SilentAudio.h"

namespace {

// A small scene for the path of a gift: the spawner waits, draws a point and shows the gift there;
// a touch starts the award, which later pays into the store, hides the gift and starts the
// spawner's next wait. Tests run the clock with Wait() or f and stand in for the car with Touch().
struct Track {
    // Declared before the fixture and so destroyed after it: the engine is gone before the store
    // that was added to it.
    SettingsStoreSystem store;
    SceneFixture f;
    SilentAudio audio{f.engine};
    HediyeOlustur* spawner = nullptr;
    GameObject* gift = nullptr;
    PuanHediyeEt* award = nullptr;
    ParticleSystem* burst = nullptr;
    AudioSource* reward = nullptr;
    Text* points = nullptr;
    BoxCollider* car = nullptr;  ///< what drives into the gift

    explicit Track(int giftPoints) {
        f.engine.AddSystem(store);
        f.scene().BeginBuild();
        points = f.Make("Puan")->AddComponent<Text>();
        GameObject* sounds = f.Make("Sesler");
        reward = sounds->AddComponent<AudioSource>();
        reward->clip = AudioClips::Get("reward");
        reward->playOnStart = false;

        gift = f.Make("Hediye");
        gift->AddComponent<BoxCollider>()->isTrigger = true;
        burst = gift->AddComponent<ParticleSystem>();
        burst->preset = "goldBurst";
        burst->playOnAwake = false;
        award = gift->AddComponent<PuanHediyeEt>();
        award->PuanMetni = points;
        award->AltınDagit = burst;
        award->HediyeKazanmaSesEfekti = reward;
        // Hidden from the start, so a visible gift means that the spawner or the test switched it
        // on.
        gift->SetActive(false);

        GameObject* spawnerObject = f.Make("HediyeNoktalari");
        spawnerObject->transform().SetPosition({100, 0, 0});
        spawner = spawnerObject->AddComponent<HediyeOlustur>();
        spawner->HediyePuanNesnesi = gift;
        // Point i stands at (100, 1, 10·i) in the world. The numbers begin at 1 because a draw of
        // 0 means no gift.
        for (int i = 1; i <= giftPoints; ++i)
            f.Make("Nokta" + std::to_string(i), spawnerObject)
                ->transform()
                .SetLocalPosition({0, 1, 10.0f * i});
        award->HediyeOlusturNesnesi = spawnerObject;

        GameObject* carObject = f.Make("Araba1");
        // 50 units below the rest of the scene, so the car meets no gift by itself and Touch() is
        // the only pickup.
        carObject->transform().SetPosition({0, -50, 0});
        car = carObject->AddComponent<BoxCollider>();
        f.scene().EndBuild();
    }

    /// Runs `seconds` of game time in large frames.
    void Wait(float seconds) { f.Simulate(seconds, 0.25f); }
    /// The car's four colliders touching the gift.
    void Touch() {
        // One pickup arrives as four notifications in the same moment, and the award has to pay
        // once for all of them.
        for (int i = 0; i < 4; ++i) award->OnTriggerEnter(*car);
    }
    /// Which gift point the gift stands on (1..n), 0 when hidden.
    int GiftPoint() const {
        // The number comes from comparing positions in child order, which is the numbering the
        // spawner draws from. A gift that is visible but on no point gives -1, so it cannot pass
        // for a hidden one.
        if (!gift->activeSelf()) return 0;
        int number = 1;
        for (const auto& point : spawner->gameObject().children()) {
            if (math::Distance(point->transform().position(), gift->transform().position()) < 1e-4f)
                return number;
            ++number;
        }
        return -1;
    }
};

TEST(Gifts, TheFirstGiftComesThirtySecondsAfterTheStartAtTheDrawnPoint) {
    Track track(3);
    // -1 lies outside the draw's range of 0 to 3, so any other value later proves that a draw took
    // place.
    track.spawner->RastgeleSayi = -1;
    track.Wait(29.75f);
    EXPECT_EQ(track.spawner->RastgeleSayi, -1) << "no draw before 30 s";
    EXPECT_FALSE(track.gift->activeSelf());
    track.Wait(0.5f);
    ASSERT_GE(track.spawner->RastgeleSayi, 0);
    EXPECT_LE(track.spawner->RastgeleSayi, 3);
    // This holds for a draw of 0 as well, since GiftPoint() gives 0 for a hidden gift.
    EXPECT_EQ(track.GiftPoint(), track.spawner->RastgeleSayi);
    EXPECT_EQ(track.spawner->YolNoktaları.get(), &track.spawner->transform());
}

TEST(Gifts, EachPointAndNoPointAreEquallyLikely) {
    Track track(3);
    std::map<int, int> draws;
    constexpr int kDraws = 800;
    for (int i = 0; i < kDraws; ++i) {
        // Hidden before each round; otherwise a draw of 0 would leave the last gift in view and be
        // counted as its point.
        track.gift->SetActive(false);
        // The spawner's start has already begun the first wait, so only later rounds ask for one.
        if (i > 0) track.spawner->SureBaslat();
        track.Wait(30.0f);
        ++draws[track.GiftPoint()];
        EXPECT_EQ(track.GiftPoint(), track.spawner->RastgeleSayi);
    }
    ASSERT_EQ(draws.size(), 4u) << "0 (no gift) and the points 1 to 3";
    for (const auto& [point, count] : draws) {
        EXPECT_GE(point, 0);
        EXPECT_LE(point, 3);
        // Each of the four results is expected 200 times, with a sigma of √(800 × 1/4 × 3/4),
        // about 12.2.
        EXPECT_NEAR(count, kDraws / 4, 45) << "point " << point;  // about 3.5 sigma
    }
}

TEST(Gifts, ADrawOfNothingLeavesTheSceneWithoutGifts) {
    // Seeds until the first draw is 0, so the test says what it means whatever the generator.
    for (std::uint64_t seed = 1; seed < 200; ++seed) {
        Track track(3);
        // Seeded after the scene is built and well before the draw at 30 s, so the seed decides
        // that draw. Each try gets a new Track, which brings the clock and the spawner back to
        // their start.
        Random::Seed(seed);
        track.Wait(30.25f);
        if (track.spawner->RastgeleSayi != 0) continue;
        EXPECT_FALSE(track.gift->activeSelf());
        // Long enough for four more waits of 30 s, had the empty draw started another.
        track.Wait(120.0f);
        EXPECT_FALSE(track.gift->activeSelf()) << "only a pickup starts the next wait";
        return;
    }
    FAIL() << "no seed drew 0";
}

// With no children the range shrinks to 0 alone, which places nothing.
TEST(Gifts, ASpawnerWithoutPointsNeverPlacesTheGift) {
    Track track(0);
    track.Wait(31.0f);
    EXPECT_EQ(track.spawner->RastgeleSayi, 0);
    EXPECT_FALSE(track.gift->activeSelf());
}

TEST(Gifts, APickupPaysFiveHundredOnceASecondLaterAndTheNextGiftFollowsThirtySecondsOn) {
    Track track(1);
    SettingsStore::SetInt(profile::Puan.name, 1000);
    // Shown by hand to save the 30 s wait; the step lets the gift's components run a frame before
    // the touch.
    track.gift->SetActive(true);
    track.f.Step();

    track.Touch();
    const float touched = Time::time();
    EXPECT_TRUE(track.burst->isPlaying());
    // The time limit ends the loop if no award ever comes, so the checks below fail and the test
    // does not hang.
    while (SettingsStore::GetInt(profile::Puan.name) == 1000 && Time::time() < touched + 2.0f)
        track.f.Step();
    EXPECT_NEAR(Time::time() - touched, 1.0f, 0.02f);
    EXPECT_EQ(SettingsStore::GetInt(profile::Puan.name), 1500) << "four touches, one award";
    EXPECT_EQ(track.points->text, "1500");
    EXPECT_TRUE(track.reward->isPlaying());
    EXPECT_FALSE(track.gift->activeSelf());

    // The start's own wait places a gift at 30 s; hide it again and watch for the next.
    track.Wait(30.5f - Time::time());
    track.gift->SetActive(false);
    // The start's own draw is over by 30.5 s, so a change from -1 can only come from the wait that
    // the pickup began.
    track.spawner->RastgeleSayi = -1;
    track.f.Simulate(touched + 30.9f - Time::time());
    EXPECT_EQ(track.spawner->RastgeleSayi, -1) << "not before 31 s after the touch";
    track.f.Simulate(0.2f);
    // The second before the payout plus the 30 s wait make 31 s. The draw itself is checked and
    // not the gift, because with one point it may still be 0.
    EXPECT_GE(track.spawner->RastgeleSayi, 0) << "31 s after the touch";
    EXPECT_EQ(SettingsStore::GetInt(profile::Puan.name), 1500);
}

TEST(Gifts, SlowMotionStretchesBothWaits) {
    Track track(1);
    SettingsStore::SetInt(profile::Puan.name, 0);
    // At half speed 1.5 real seconds are 0.75 s of game time, short of the one-second wait; 0.6 s
    // more make 1.05 s, and the gift pays.
    Time::SetTimeScale(0.5f);
    track.gift->SetActive(true);
    track.f.Step();
    track.Touch();
    track.f.Simulate(1.5f);  // real seconds: 0.75 s of game time
    EXPECT_EQ(SettingsStore::GetInt(profile::Puan.name), 0);
    track.f.Simulate(0.6f);
    EXPECT_EQ(SettingsStore::GetInt(profile::Puan.name), 500);
}

TEST(Gifts, AGiftWithoutBurstOrSpawnerStillPaysAndHides) {
    Track track(1);
    SettingsStore::SetInt(profile::Puan.name, 10);
    track.award->AltınDagit = nullptr;
    // The object exists but carries no HediyeOlustur, so the award has to cope with finding no
    // component as well as with an empty reference.
    track.award->HediyeOlusturNesnesi = &track.reward->gameObject();  // no spawner on it
    track.gift->SetActive(true);
    track.f.Step();
    track.Touch();
    track.Wait(1.25f);
    EXPECT_EQ(SettingsStore::GetInt(profile::Puan.name), 510);
    EXPECT_FALSE(track.gift->activeSelf());
}

TEST(Gifts, TheLayoutAidDrawsMarkersOutsideTheSpawner) {
    Track track(2);
    track.spawner->NoktalariGoster = true;
    track.f.Step();
    // Markers must not become children of the spawner, because its children are the gift points
    // and each marker would join the draw.
    EXPECT_EQ(track.spawner->gameObject().children().size(), 2u) << "the points are unchanged";
    GameObject* markers = track.f.scene().Find("HediyeNoktalari noktalar");
    ASSERT_NE(markers, nullptr);
    EXPECT_EQ(markers->children().size(), 5u) << "the spawner, two points and two lines";
    // The last point in world space: the spawner at (100, 0, 0) plus the local (0, 1, 20).
    EXPECT_EQ(track.spawner->LastPos, (Vec3{100, 1, 20}));
}

TEST(Gifts, WithoutTheFlagNothingIsDrawn) {
    Track track(2);
    track.f.Step();
    EXPECT_EQ(track.f.scene().Find("HediyeNoktalari noktalar"), nullptr);
}

}  // namespace
