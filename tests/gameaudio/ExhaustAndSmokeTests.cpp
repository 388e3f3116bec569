// The exhaust backfire on lifting off the gas and the smoke of a slipping tyre.

#include <gtest/gtest.h>

#include <memory>

#include "audio/EgzosPatlatma.h"
#include "audio/LastikDumani.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"
#include "support/SceneFixture.h"
#include "support/SilentAudio.h"
#include "vehicle/Drivetrain.h"
#include "vehicle/Wheel.h"

namespace {

// A car with one exhaust pipe, its bang and two flames, built in code. Tests write `rpm` and call
// `Patlat` themselves, so no pedal or engine simulation is involved.
struct Exhaust {
    SceneFixture f;
    SilentAudio audio{f.engine};
    Drivetrain* drivetrain = nullptr;
    AudioSource* bang = nullptr;
    ParticleSystem* left = nullptr;
    ParticleSystem* right = nullptr;
    EgzosPatlatma* backfire = nullptr;

    Exhaust() {
        // Between `BeginBuild` and `EndBuild` objects are made without being set up, so the
        // backfire component finds its car, bang and flames already assigned when its own set-up
        // runs.
        f.scene().BeginBuild();
        GameObject* car = f.Make("Araba1");
        drivetrain = car->AddComponent<Drivetrain>();
        GameObject* pipe = f.Make("Egzoz", car);
        bang = pipe->AddComponent<AudioSource>();
        bang->clip = AudioClips::Get("backfire");
        // The bang must not start by itself, or `isPlaying` would say nothing about whether
        // `Patlat` played it.
        bang->playOnStart = false;
        left = f.Make("AtesSol", pipe)->AddComponent<ParticleSystem>();
        right = f.Make("AtesSag", pipe)->AddComponent<ParticleSystem>();
        left->preset = right->preset = "flames";
        backfire = car->AddComponent<EgzosPatlatma>();
        backfire->ArabaNesnesi = car;
        backfire->EgzosPatlatmaEfekti = bang;
        backfire->EgzosPatlatmaAteş = {left, right};
        f.scene().EndBuild();
        drivetrain->SetEnabled(false);  // the test sets the engine speed
        f.Step();
    }
};

// The fixture turns off automatic playing for the bang but not for the flames, so these checks
// cover what the flames do after set-up and a first frame.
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
    // The limit is exclusive: 5000 stays quiet and 5001 bangs. Sound and both flames are checked
    // together because they go off as one effect or not at all.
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
    // 3500 rpm is below the 5000 that holds by default, so the bang can only come from the lowered
    // limit.
    car.backfire->EnDüşükPatlatmaDevri = 3000.0f;
    car.drivetrain->rpm = 3500.0f;
    car.backfire->Patlat();
    EXPECT_TRUE(car.bang->isPlaying());
}

TEST(Backfire, ACarWithoutItsEngineOrEffectsDoesNothing) {
    Exhaust car;
    car.drivetrain->rpm = 6000.0f;
    // 6000 rpm is above the limit, so `Patlat` gets as far as its effects. It has to pass over the
    // empty flame entry and the missing bang and still light the flames it does have.
    car.backfire->EgzosPatlatmaAteş.push_back(nullptr);
    car.backfire->EgzosPatlatmaEfekti = nullptr;
    car.backfire->Patlat();
    EXPECT_TRUE(car.left->isPlaying());
    // With no car there is no engine to read. The flames already burn from the call before, so
    // this second call has nothing to check beyond returning normally.
    car.backfire->ArabaNesnesi = nullptr;
    car.backfire->Patlat();
}

/// A smoke template made in code, as a prefab file would give it.
class SmokeTemplate final : public PrefabSource {
public:
    // Makes a new object under the given parent on every call and keeps no state, so wheels
    // sharing one template still get separate smoke.
    GameObject* Build(Scene& scene, GameObject* parent) const override {
        GameObject* go = scene.CreateObject("LastikDumani", parent);
        go->AddComponent<ParticleSystem>()->preset = "smoke";
        return go;
    }
    std::string name() const override { return "LastikDumani"; }
};

struct SmokingWheel {
    SceneFixture f;
    Wheel* wheel = nullptr;
    LastikDumanı* smoke = nullptr;

    SmokingWheel() {
        f.scene().BeginBuild();
        GameObject* car = f.Make("Araba1");
        // The car stands away from the origin and the wheel away from the car, so smoke placed at
        // the world origin or at the car could not pass for smoke at the wheel.
        car->transform().SetPosition({5, 0, 0});
        GameObject* wheelObject = f.Make("RLTeker", car);
        wheelObject->transform().SetLocalPosition({-0.75f, 0.3f, -1.25f});
        wheel = wheelObject->AddComponent<Wheel>();
        smoke = wheelObject->AddComponent<LastikDumanı>();
        smoke->wheelSlipAsphalt = Prefab(std::make_shared<SmokeTemplate>());
        smoke->Tekerlek = wheel;
        f.scene().EndBuild();
        wheel->SetEnabled(false);  // the test sets the slip
    }
    /// One frame at 50 frames a second: exactly one fixed step.
    void Step(float slip) {
        // The slip is written just before the step that reads it; a frame of 0.02 s holds one
        // fixed step, so no slip value is skipped or used twice.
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
    // The smoke system keeps playing from the start and is switched through its emission. Turning
    // emission off stops new puffs without ending the system.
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
    // One wheel goes through the rows in order, so the smoke must stop as promptly as it starts.
    // Exactly 10 is still clear, 10.01 smokes, and −30 does not: the signed value is compared, not
    // its size.
    for (const Row r : {Row{10.0f, false}, Row{10.01f, true}, Row{25.0f, true}, Row{10.0f, false},
                        Row{-30.0f, false}, Row{11.0f, true}, Row{0.0f, false}}) {
        w.Step(r.slip);
        EXPECT_EQ(smoke->emissionEnabled(), r.smoking) << r.slip;
    }
}

TEST(TyreSmoke, AWheelWithoutATemplateOrWheelStaysClear) {
    SmokingWheel w;
    // An empty `Prefab` has nothing to build from, so no smoke object appears even at a slip of
    // 20.
    w.smoke->wheelSlipAsphalt = Prefab();
    w.Step(20.0f);
    EXPECT_EQ(w.smoke->_wheelSlipAsphalt.get(), nullptr);

    SmokingWheel other;
    // The fixture keeps its own pointer to the wheel, so `Step` still works; only the smoke
    // component loses it. Its smoke object exists but does not emit.
    other.smoke->Tekerlek = nullptr;
    other.Step(20.0f);
    ASSERT_NE(other.smoke->_wheelSlipAsphalt.get(), nullptr);
    EXPECT_FALSE(other.smoke->_wheelSlipAsphalt->emissionEnabled());
}

}  // namespace
