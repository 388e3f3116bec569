// The player car's exhaust backfire on lifting off the gas and the smoke of a slipping
// tyre.

#include <gtest/gtest.h>

#include "audio/EgzosPatlatma.h"
#include "audio/LastikDumani.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"
#include "support/CarFixture.h"
#include "vehicle/Drivetrain.h"
#include "vehicle/Wheel.h"

namespace {

/// The player car as the game loads it, floating with its wheels at rest, its engine
/// speed set by the test.
struct Exhaust {
    CarFixture f{{.ground = false}};
    Drivetrain* drivetrain = f.drivetrain;
    EgzosPatlatma* backfire = f.car->GetComponent<EgzosPatlatma>();
    AudioSource* bang = backfire->EgzosPatlatmaEfekti.get();
    ParticleSystem* left = backfire->EgzosPatlatmaAteş.at(0).get();
    ParticleSystem* right = backfire->EgzosPatlatmaAteş.at(1).get();

    Exhaust() {
        f.body->useGravity = false;
        for (Wheel* w : f.wheels) w->SetEnabled(false);
        drivetrain->SetEnabled(false);  // the test sets the engine speed
        f.Step();
    }
};

TEST(Backfire, ThePipeAndItsTwoFlamesAreTheCarsOwn) {
    Exhaust car;
    ASSERT_NE(car.bang, nullptr);
    EXPECT_EQ(car.bang->gameObject().name, "Egzoz");
    EXPECT_EQ(car.left->gameObject().parent(), &car.bang->gameObject());
    EXPECT_EQ(car.right->gameObject().parent(), &car.bang->gameObject());
    EXPECT_EQ(car.backfire->ArabaNesnesi.get(), car.f.car);
}

TEST(Backfire, TheFlamesWaitForTheFirstBackfire) {
    Exhaust car;
    EXPECT_FALSE(car.left->isPlaying());
    EXPECT_FALSE(car.right->isPlaying());
}

TEST(Backfire, LiftingOffAboveTheLowestBackfireSpeedBangsAndFlames) {
    struct Case {
        float rpm;
        bool bangs;
    };
    for (const Case c : {Case{800, false}, Case{5000, false}, Case{5001, true}, Case{7000, true}}) {
        Exhaust car;
        car.drivetrain->rpm = c.rpm;
        car.backfire->Patlat();
        EXPECT_EQ(car.bang->isPlaying(), c.bangs) << c.rpm;
        EXPECT_EQ(car.left->isPlaying(), c.bangs) << c.rpm;
        EXPECT_EQ(car.right->isPlaying(), c.bangs) << c.rpm;
    }
}

TEST(Backfire, TheThresholdIsPerCar) {
    Exhaust car;
    car.backfire->EnDüşükPatlatmaDevri = 3000.0f;
    car.drivetrain->rpm = 3500.0f;
    car.backfire->Patlat();
    EXPECT_TRUE(car.bang->isPlaying());
}

TEST(Backfire, ACarWithoutItsEngineOrEffectsDoesNothing) {
    Exhaust car;
    car.drivetrain->rpm = 6000.0f;
    car.backfire->EgzosPatlatmaAteş.push_back(nullptr);
    car.backfire->EgzosPatlatmaEfekti = nullptr;
    car.backfire->Patlat();
    EXPECT_TRUE(car.left->isPlaying());
    car.backfire->ArabaNesnesi = nullptr;
    car.backfire->Patlat();
}

/// The player car's rear left wheel with its tyre smoke, as the car prefab gives them.
struct SmokingWheel {
    CarFixture f{{.ground = false}};
    Wheel* wheel = f.wheels[2];
    LastikDumanı* smoke = wheel->gameObject().GetComponent<LastikDumanı>();

    SmokingWheel() {
        f.body->useGravity = false;
        for (Wheel* w : f.wheels) w->SetEnabled(false);  // the test sets the slip
    }
    /// One frame at 50 frames a second: exactly one fixed step.
    void Step(float slip) {
        wheel->slipVelo = slip;
        f.Step(1, 0.02f);
    }
};

TEST(TyreSmoke, EachWheelGetsItsOwnSmokeAttachedToIt) {
    SmokingWheel w;
    w.Step(0.0f);
    ParticleSystem* smoke = w.smoke->_wheelSlipAsphalt.get();
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->gameObject().parent(), &w.wheel->gameObject());
    EXPECT_EQ(smoke->transform().localPosition(), Vec3{0.0f});
    EXPECT_TRUE(smoke->isPlaying());
    EXPECT_FALSE(smoke->emissionEnabled());
}

TEST(TyreSmoke, SmokesInEveryStepTheTyreSlipsFasterThanTenMetresASecond) {
    SmokingWheel w;
    w.Step(0.0f);
    ParticleSystem* smoke = w.smoke->_wheelSlipAsphalt.get();
    ASSERT_NE(smoke, nullptr);
    struct Row {
        float slip;
        bool smoking;
    };
    for (const Row r : {Row{10.0f, false}, Row{10.01f, true}, Row{25.0f, true}, Row{10.0f, false},
                        Row{-30.0f, false}, Row{11.0f, true}, Row{0.0f, false}}) {
        w.Step(r.slip);
        EXPECT_EQ(smoke->emissionEnabled(), r.smoking) << r.slip;
    }
}

TEST(TyreSmoke, AWheelWithoutATemplateOrWheelStaysClear) {
    SmokingWheel w;
    w.smoke->wheelSlipAsphalt = Prefab();
    w.Step(20.0f);
    EXPECT_EQ(w.smoke->_wheelSlipAsphalt.get(), nullptr);

    SmokingWheel other;
    other.smoke->Tekerlek = nullptr;
    other.Step(20.0f);
    ASSERT_NE(other.smoke->_wheelSlipAsphalt.get(), nullptr);
    EXPECT_FALSE(other.smoke->_wheelSlipAsphalt->emissionEnabled());
}

}  // namespace
