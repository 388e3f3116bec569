// Driving with the fuel and score controller: fuel burn and the empty tank, the low-fuel
// warning, drift and speed points, and where the points live.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Math.h"
#include "profile/EconomyCar.h"

namespace {

using economy::Car;

/// Puts the car's body at a speed whose displayed value (m/s × 4.5) is `shown`.
void SetDisplayedSpeed(Car& car, float shown) {
    // A shown 180 becomes 40 m/s along +X. Set it after Build(), which takes gravity and drag off
    // the body, so the speed still holds when the next frame reads it.
    car.body->SetVelocity({shown / 4.5f, 0.0f, 0.0f});
}

TEST(Fuel, ARaceWithoutAProfileStartsWithNoPointsAndAFullGauge) {
    Car car;
    car.Build();
    EXPECT_EQ(car.economy->Puan, 0.0f);
    EXPECT_EQ(car.economy->Yakıt, 100.0f);
    EXPECT_FLOAT_EQ(car.gauge->size(), 1.0f);
    // Set-up falls back to 100 units without writing that default, so the fuel key appears only
    // once a frame has burnt something.
    EXPECT_FALSE(SettingsStore::HasKey(profile::Yakit.name));

    car.Frame(3000.0f);
    // 3000 / 30000 is 0.1 unit a second, so one frame at 60 a second leaves about 99.9983.
    EXPECT_FLOAT_EQ(Car::StoredFuel(), 100.0f - 3000.0f * SceneFixture::kFrame / 30000.0f)
        << "the first frame stores the fuel less that frame's burn";
    EXPECT_FALSE(SettingsStore::HasKey(profile::Puan.name)) << "no points earned, none stored";
    EXPECT_EQ(car.points->text, "0");
}

TEST(Fuel, TheStoredProfileIsWhereTheCarStarts) {
    Car car;
    // The store has to be filled before Build(), because the controller takes its points and fuel
    // from it during set-up. The gauge shows fuel / 100, so 42.5 units give 0.425.
    SettingsStore::SetInt(profile::Puan.name, 777);
    SettingsStore::SetFloat(profile::Yakit.name, 42.5f);
    car.Build();
    EXPECT_EQ(car.economy->Puan, 777.0f);
    EXPECT_EQ(car.points->text, "777");
    EXPECT_EQ(car.economy->Yakıt, 42.5f);
    EXPECT_FLOAT_EQ(car.gauge->size(), 0.425f);
}

// The burn is rpm × seconds / 30000: 800 rpm for 30 s burns 0.8 unit, and a standing engine burns
// nothing. Starting from 50 keeps every case far from the low-fuel and empty-tank branches.
TEST(Fuel, BurnsInProportionToEngineSpeed) {
    struct Case {
        float rpm;
        float seconds;
        float burnt;
    };
    // 3000 rpm burns 0.1 unit a second, so a full tank lasts 1000 seconds at that speed.
    for (const Case c :
         {Case{0, 10, 0}, Case{3000, 10, 1.0f}, Case{6000, 5, 1.0f}, Case{800, 30, 0.8f}}) {
        Car car;
        SettingsStore::SetFloat(profile::Yakit.name, 50.0f);
        car.Build();
        // Rounded and not cut off, since the float division may land just under a whole number and
        // lose a frame; 10 s make 600 frames.
        const int frames = static_cast<int>(std::lround(c.seconds / SceneFixture::kFrame));
        for (int i = 0; i < frames; ++i) car.Frame(c.rpm);
        // Thousands of small float steps drift by a few thousandths of a unit.
        EXPECT_NEAR(car.economy->Yakıt, 50.0f - c.burnt, 5e-3f) << c.rpm << " rpm";
        EXPECT_FLOAT_EQ(Car::StoredFuel(), car.economy->Yakıt) << "stored every frame";
    }
}

// A tank at exactly 0 still burns. Only a value below 0 takes the empty branch, which sets the
// fuel back to 0, so the two kinds of frame take turns.
TEST(Fuel, AnEmptyTankAlternatesBetweenBurningAndCuttingThePedals) {
    struct Case {
        float rpm;
        bool cut;
    };
    // The limit is strict: 3500 rpm keeps the pedals and 3501 loses them.
    for (const Case c : {Case{3500.0f, false}, Case{3501.0f, true}, Case{6000.0f, true}}) {
        Car car;
        SettingsStore::SetFloat(profile::Yakit.name, 0.0f);
        car.Build();
        // Both pedals start pressed, so a cut shows as the controller clearing them.
        car.controller->Gaz = car.controller->Fren = true;

        car.Frame(c.rpm);  // burns from 0 below 0 and stores it
        // One frame's burn from 0: at 6000 rpm this is -6000 / 60 / 30000, about -0.0033.
        const float dry = -c.rpm * SceneFixture::kFrame / 30000.0f;
        EXPECT_NEAR(car.economy->Yakıt, dry, 1e-6f);
        EXPECT_FLOAT_EQ(Car::StoredFuel(), car.economy->Yakıt);
        EXPECT_TRUE(car.controller->Gaz);

        car.Frame(c.rpm);  // back to 0, not stored, the pedals let go above 3500 rpm
        EXPECT_EQ(car.economy->Yakıt, 0.0f);
        // Memory holds 0 here while the store still holds the small negative value, so a profile
        // loaded later can start below zero.
        EXPECT_FLOAT_EQ(Car::StoredFuel(), dry) << "the reset to 0 is not stored";
        EXPECT_EQ(car.controller->Gaz, !c.cut) << c.rpm << " rpm";
        EXPECT_EQ(car.controller->Fren, !c.cut) << c.rpm << " rpm";

        car.controller->Gaz = true;  // the pedal presses again
        car.Frame(c.rpm);
        EXPECT_LT(car.economy->Yakıt, 0.0f) << "and the next frame burns again";
        EXPECT_TRUE(car.controller->Gaz);
    }
}

// Fuel of 10 or less counts as low, a tank below zero included. The frames run at 0 rpm, so
// nothing burns and 10.01 cannot slip under the limit during the test.
TEST(Fuel, LowFuelBlinksTheSymbolAndGaugeAndPlaysTheWarning) {
    struct Case {
        float fuel;
        bool low;
    };
    for (const Case c : {Case{10.0f, true}, Case{10.01f, false}, Case{-0.2f, true}}) {
        Car car;
        SettingsStore::SetFloat(profile::Yakit.name, c.fuel);
        car.Build();
        car.Frame();
        for (int i = 0; i < 20; ++i) car.Frame();  // into the wave, away from alpha 0
        EXPECT_EQ(car.warning->isPlaying(), c.low) << c.fuel;
        // The expected alpha comes from the same clock value the last frame used, so the colours
        // can be compared exactly. A frame run between that one and this line would break the
        // match.
        const float alpha = math::Tri(Time::time(), 1.0f);
        if (c.low) {
            EXPECT_EQ(car.fuelSymbol->color, (Color{1, 1, 1, alpha})) << c.fuel;
            // Symbol and handle share the alpha but not the tint: the handle keeps only 0.3 of
            // red, while the symbol turns white.
            EXPECT_EQ(car.gaugeHandle->color, (Color{0.3f, 1, 1, alpha})) << c.fuel;
        } else {
            EXPECT_EQ(car.fuelSymbol->color, Car::kSymbolColor) << c.fuel;
            EXPECT_EQ(car.gaugeHandle->color, Car::kHandleColor) << c.fuel;
        }
    }
}

TEST(Fuel, AfterRefuellingTheSymbolAndGaugeGetTheirColoursBackButTheWarningPlaysOn) {
    Car car;
    SettingsStore::SetFloat(profile::Yakit.name, 9.0f);
    SettingsStore::SetInt(profile::Puan.name, 1000);
    car.Build();
    // Half a second on low fuel overwrites both scene colours and starts the sound, so the
    // restored colours below prove something.
    for (int i = 0; i < 30; ++i) car.Frame();
    ASSERT_TRUE(car.warning->isPlaying());
    // Changing the field is enough, because the frame works on the fuel held in memory. Points
    // behave differently: they are read back from the store.
    car.economy->Yakıt = 60.0f;
    car.Frame();
    EXPECT_EQ(car.fuelSymbol->color, Car::kSymbolColor);
    EXPECT_EQ(car.gaugeHandle->color, Car::kHandleColor);
    EXPECT_TRUE(car.warning->isPlaying()) << "the warning is never stopped here";
}

// Each wheel's slip is compared by its absolute value and on its own. -12 and 12 do not add up to
// a drift, and two wheels at 30 earn the same 2 points as one.
TEST(Points, DriftingIsMoreThan12MetresASecondOfSidewaysSlipOnEitherScoringWheel) {
    struct Case {
        float left, right;
        bool scores;
    };
    for (const Case c :
         {Case{12.0f, 0.0f, false}, Case{-12.0f, 12.0f, false}, Case{12.001f, 0.0f, true},
          Case{0.0f, 12.001f, true}, Case{-12.001f, 0.0f, true}, Case{30.0f, 30.0f, true}}) {
        Car car;
        SettingsStore::SetInt(profile::Puan.name, 1000);
        car.Build();
        car.rearLeft->KaymaMiktari = c.left;
        car.rearRight->KaymaMiktari = c.right;
        car.Frame();
        const int expected = c.scores ? 1002 : 1000;  // 120 a second, 2 at 60 frames a second
        EXPECT_EQ(Car::StoredPoints(), expected) << c.left << " / " << c.right;
        EXPECT_EQ(car.points->text, std::to_string(expected));
        EXPECT_EQ(car.driftIcon->enabled(), c.scores);
        EXPECT_FALSE(car.speedIcon->enabled());
    }
}

// The rounded value is what gets compared, so 180.5 earns nothing although it lies above 180,
// while 180.51 rounds to 181 and scores.
TEST(Points, DrivingFasterThan180OnTheSpeedLabelScores) {
    struct Case {
        float shown;
        bool scores;
    };
    // The speed value rounds halves to the even neighbour: 180.5 shows 180, 181.5 shows 182.
    for (const Case c : {Case{180.0f, false}, Case{180.5f, false}, Case{180.51f, true},
                         Case{181.5f, true}, Case{250.0f, true}}) {
        Car car;
        SettingsStore::SetInt(profile::Puan.name, 1000);
        car.Build();
        SetDisplayedSpeed(car, c.shown);
        car.Frame();
        EXPECT_EQ(Car::StoredPoints(), c.scores ? 1002 : 1000) << c.shown;
        EXPECT_EQ(car.speedIcon->enabled(), c.scores) << c.shown;
        EXPECT_FALSE(car.driftIcon->enabled());
    }
}

// The two rewards are independent: slip above 12 adds 2 and a shown speed above 180 adds 2 more,
// which makes 1004.
TEST(Points, DriftAndSpeedAddUpInOneFrame) {
    Car car;
    SettingsStore::SetInt(profile::Puan.name, 1000);
    car.Build();
    car.rearLeft->KaymaMiktari = 15.0f;
    SetDisplayedSpeed(car, 200.0f);
    car.Frame();
    EXPECT_EQ(Car::StoredPoints(), 1004);
    EXPECT_TRUE(car.driftIcon->enabled());
    EXPECT_TRUE(car.speedIcon->enabled());

    // With both causes gone the icons go out in the very next frame, and the points already earned
    // stay.
    car.rearLeft->KaymaMiktari = 0.0f;
    SetDisplayedSpeed(car, 0.0f);
    car.Frame();
    EXPECT_EQ(Car::StoredPoints(), 1004);
    EXPECT_FALSE(car.driftIcon->enabled());
    EXPECT_FALSE(car.speedIcon->enabled());
}

// A frame earns 120 × dt, rounded to a whole number with halves going to the even neighbour. At
// 1/240 s that is 0.5, which becomes 0; at 1/200 s it is 0.6, which becomes 1. Ten frames of 1/100
// s therefore pay 10 points, not the 12 that a running sum would give.
TEST(Points, EachFrameIsRoundedOnItsOwnSoVeryShortFramesEarnNothing) {
    struct Case {
        float dt;
        int perFrame;
    };
    for (const Case c : {Case{1.0f / 300.0f, 0}, Case{1.0f / 240.0f, 0}, Case{1.0f / 200.0f, 1},
                         Case{1.0f / 100.0f, 1}, Case{1.0f / 60.0f, 2}, Case{1.0f / 30.0f, 4}}) {
        Car car;
        SettingsStore::SetInt(profile::Puan.name, 1000);
        car.Build();
        car.rearRight->KaymaMiktari = 20.0f;
        for (int i = 0; i < 10; ++i) car.Frame(0.0f, c.dt);
        EXPECT_EQ(Car::StoredPoints(), 1000 + 10 * c.perFrame) << "dt " << c.dt;
    }
}

// The controller leaves the time scale alone during a drift and puts it back to 1 in the first
// frame without one, whoever had set it.
TEST(Points, SlowMotionOnlyLastsWhileTheCarDrifts) {
    Car car;
    car.Build();
    car.rearLeft->KaymaMiktari = 20.0f;
    Time::SetTimeScale(0.5f);
    car.Frame();
    EXPECT_EQ(Time::timeScale(), 0.5f);
    car.rearLeft->KaymaMiktari = 0.0f;
    car.Frame();
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST(Points, TheStoreHasTheLastWordAtTheEndOfEveryFrame) {
    Car car;
    SettingsStore::SetInt(profile::Puan.name, 1000);
    car.Build();
    // No points are earned in this frame, so the 400 is not written, and reading the store back
    // replaces it.
    car.economy->Puan = 400.0f;  // held in memory by someone, never stored
    car.Frame();
    EXPECT_EQ(car.economy->Puan, 1000.0f);
}

TEST(Points, ARewardStoredBetweenFramesIsNotLostToTheNextDriftPoints) {
    Car car;
    SettingsStore::SetInt(profile::Puan.name, 1000);
    car.Build();
    car.Frame();
    // Memory still holds 1000 at this moment. Adding the 2 drift points to that copy would store
    // 1002 and wipe out the gift, so the sum has to start from the stored 1500.
    SettingsStore::SetInt(profile::Puan.name, 1500);  // a gift, stored after this car's frame
    car.rearLeft->KaymaMiktari = 20.0f;
    car.Frame();
    EXPECT_EQ(Car::StoredPoints(), 1502);
    EXPECT_EQ(car.points->text, "1502");
}

TEST(Points, TheHudIconsStartHidden) {
    Car car;
    car.Build();
    // Set-up leaves the icons switched on. It is the first frame that hides them, as the car
    // neither drifts nor speeds.
    EXPECT_TRUE(car.driftIcon->enabled());
    car.Frame();
    EXPECT_FALSE(car.driftIcon->enabled());
    EXPECT_FALSE(car.speedIcon->enabled());
    // Build() never assigns these two fields, so the controller has to find the icon objects by
    // itself.
    EXPECT_EQ(car.economy->DriftSembol.get(), &car.driftIcon->gameObject());
    EXPECT_EQ(car.economy->HızSembol.get(), &car.speedIcon->gameObject());
}

TEST(Points, ACarWithoutItsHudOrWheelsStillRunsItsEconomy) {
    Car car;
    SettingsStore::SetInt(profile::Puan.name, 1000);
    car.Build();
    // The references are cleared after Build(), so set-up has run with all of them and only the
    // frame has to cope with the gaps.
    car.economy->YakıtGöstergesi = nullptr;
    car.economy->YakıtSembol = nullptr;
    car.economy->PuanMetni = nullptr;
    car.economy->PuanTekerlek1 = nullptr;
    car.economy->PuanTekerlek2 = nullptr;
    car.economy->YakıtUyarıSesi = nullptr;
    // 5 units is low fuel, so the frame also goes through the warning branch with no symbol, gauge
    // or sound to act on. The speed alone still earns the 2 points.
    car.economy->Yakıt = 5.0f;
    SetDisplayedSpeed(car, 200.0f);
    car.Frame(3000.0f);
    EXPECT_EQ(Car::StoredPoints(), 1002);
    EXPECT_LT(Car::StoredFuel(), 5.0f);
}

}  // namespace
