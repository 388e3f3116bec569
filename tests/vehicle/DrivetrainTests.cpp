// The engine, gearbox and dashboard, driven through their fixed step with wheels whose
// spin the test sets (no physics: wheels without a body keep the spin they are given).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "support/CarFixture.h"
#include "support/SceneFixture.h"
#include "vehicle/AktarmaOrganlari.h"
#include "vehicle/Drivetrain.h"
#include "vehicle/Wheel.h"

namespace {

// Checks the drivetrain by setting gear, throttle, throttle input and wheel spin, running a step
// and reading back engine speed, gear, wheel torque and dashboard. Most tests build a Bench, which
// wires one engine component to two wheels and starts it, so that the same set-up serves
// Drivetrain and AktarmaOrganlari. The cases that need road speed or whole prefabs build their own
// scene instead. The last tests pin down which behaviour and fields the two engine types share and
// where they part.
constexpr float kRpmPerRadPerSec = 9.549296f;

// Templated on the engine component, so both engine types must offer the same field names and
// OnFixedStep. The ratios are indexed by gear: 0 is reverse, 1 neutral, and 2 upwards are first
// gear onwards. With the final drive of 2, first gear has an overall ratio of 6.
template <class Engine>
struct Bench : SceneFixture {
    // Members initialise in declaration order, and the engine and wheels are attached to this
    // object, so it has to stay first.
    GameObject* car = Make("Araba");
    Engine* engine = car->AddComponent<Engine>();
    Wheel* left = Make("RLTeker", car)->AddComponent<Wheel>();
    Wheel* right = Make("RRTeker", car)->AddComponent<Wheel>();

    Bench() {
        // Wheels and ratios are filled in before the first Step, so that start-up already sees a
        // complete drivetrain.
        engine->poweredWheels = {left, right};
        engine->gearRatios = {-3.0f, 0.0f, 3.0f, 2.0f, 1.5f, 1.0f};
        engine->finalDriveRatio = 2.0f;
        Step();  // start-up
    }
    /// Sets the wheels' spin so that the engine turns at `rpm` in the current gear.
    void SpinFor(float rpm) {
        // Reads the current gear, so set the gear before calling this. 3500 rpm in first gear is
        // 366.5 rad/s at the engine and 61.1 rad/s at the wheels. In reverse the ratio is negative
        // and the wheels turn backwards. Neutral has ratio 0 and would divide by zero.
        const float ratio = engine->gearRatios[engine->gear] * engine->finalDriveRatio;
        left->angularVelocity = right->angularVelocity = rpm / kRpmPerRadPerSec / ratio;
    }
    // Calls the engine alone rather than stepping the scene, so no wheel update can change the
    // spin between SpinFor and the expectations.
    void FixedStep() { engine->OnFixedStep(); }
};

// The curve peaks at 3000 rpm, falls gently to 6400, then collapses to nothing by 6567. Zero and
// negative speeds must give zero torque, not a negative or extrapolated value.
TEST(EngineTorqueCurve, MatchesTheDefaultEngine) {
    // The component stands alone without a scene or wheels, so the torque has to come from its own
    // fields only.
    Drivetrain d;
    const struct {
        float rpm, torque;
    } cases[] = {{0, 0},      {800, 307},  {3000, 664}, {4000, 649}, {5000, 605}, {5900, 541},
                 {6400, 495}, {6500, 194}, {6567, 0},   {7000, 0},   {-100, 0}};
    for (const auto& c : cases) {
        d.rpm = c.rpm;
        EXPECT_NEAR(d.CalcEngineTorque(), c.torque, 1.0f) << c.rpm << " rpm";
    }
    // The table allows 1 N·m of error; the peak itself is held to float precision.
    d.rpm = 3000.0f;
    EXPECT_FLOAT_EQ(d.CalcEngineTorque(), 664.0f);
}

using DrivetrainBench = Bench<Drivetrain>;

// With the wheels still, the engine speed is the idle itself: 800 plus 3000 at full throttle gives
// 3800. Without full throttle input the up-shift point would be 3200 and the raised idle would set
// off a shift.
TEST(Drivetrain, FirstGearIdleRisesWithThrottle) {
    DrivetrainBench b;
    b.engine->throttle = 1.0f;
    b.engine->throttleInput = 1.0f;  // full input keeps the up-shift point at maxRPM
    b.FixedStep();
    EXPECT_FLOAT_EQ(b.engine->rpm, 3800.0f);
    b.engine->throttle = 0.0f;
    b.FixedStep();
    EXPECT_FLOAT_EQ(b.engine->rpm, 800.0f);
}

// The rows sit just either side of each threshold. With maxRPM at 6400, the up-shift point runs
// from 3200 to 6400 with throttle input and the down-shift point from 1600 to 4160.
TEST(Drivetrain, AutomaticShiftPoints) {
    // {gear, rpm, throttle input, gear after the step}
    const struct {
        int gear;
        float rpm, ti;
        int after;
    } cases[] = {
        {3, 6399, 1, 3}, {3, 6401, 1, 4},  // up at maxRPM at full throttle input
        {3, 3190, 0, 3}, {3, 3210, 0, 4},  // up at half of it with none
        {4, 4150, 1, 3}, {4, 4170, 1, 4},  // down at 0.65 maxRPM at full input
        {4, 1590, 0, 3}, {4, 1610, 0, 4},  // down at 0.25 maxRPM with none
        {2, 1000, 0, 2},                   // never down from first into neutral
        {5, 6401, 1, 5},                   // top gear stays
    };
    // Each row gets a new bench, because a shift changes both the gear and the engine speed that
    // the next row would start from.
    for (const auto& c : cases) {
        DrivetrainBench b;
        b.engine->gear = c.gear;
        b.engine->throttleInput = c.ti;
        b.SpinFor(c.rpm);
        b.FixedStep();
        EXPECT_EQ(b.engine->gear, c.after) << "gear " << c.gear << " at " << c.rpm << " rpm";
    }
}

// The drop to 800 happens even in top gear, where no shift takes place. ShiftDown called directly
// stops at index 0, so the gear can't become a negative index.
TEST(Drivetrain, ShiftUpAlwaysDropsToEightHundred) {
    DrivetrainBench b;
    b.engine->rpm = 5000.0f;
    b.engine->ShiftUp();
    EXPECT_EQ(b.engine->gear, 3);
    EXPECT_EQ(b.engine->rpm, 800.0f);
    b.engine->gear = 5;
    b.engine->rpm = 5000.0f;
    b.engine->ShiftUp();
    EXPECT_EQ(b.engine->gear, 5);
    EXPECT_EQ(b.engine->rpm, 800.0f);
    b.engine->gear = 0;
    b.engine->ShiftDown();
    EXPECT_EQ(b.engine->gear, 0);
}

// Covers what the limiter leaves behind in the step where it acts: engine state, label and wheel
// torque.
TEST(Drivetrain, ReverseIsLimited) {
    DrivetrainBench b;
    auto* label = b.Make("RPM")->AddComponent<Text>();
    b.engine->RPMNesnesi = label;
    // Keeps the automatic gearbox from leaving reverse while the limit is under test.
    b.engine->automatic = false;
    b.engine->gear = 0;
    b.engine->throttle = 1.0f;
    b.SpinFor(3200.0f);
    b.FixedStep();
    EXPECT_EQ(b.engine->rpm, 1000.0f);
    EXPECT_EQ(b.engine->engineAngularVelo, 0.0f);
    EXPECT_EQ(b.engine->slipRatio, 0.0f);
    // The label shows the limited speed, not the 3200 rpm the wheels ask for, so the text has to
    // be written after the limit is applied.
    EXPECT_EQ(label->text, "1000  rpm");
    // Past the limit the engine gives no drive in that step.
    EXPECT_EQ(b.left->driveTorque, 0.0f);
    EXPECT_EQ(b.right->driveTorque, 0.0f);
    // Back under the limit the engine follows the wheels again at once: the limit does not latch.
    b.SpinFor(3000.0f);
    b.FixedStep();
    EXPECT_NEAR(b.engine->rpm, 3000.0f, 0.5f);
}

// Either condition alone triggers the limit: more than 3100 rpm, or a shown speed above 80. The
// forward-gear rows exceed the same figures and must pass untouched.
TEST(Drivetrain, ReverseLimitTakesEngineSpeedAndTheShownRoadSpeed) {
    // The road speed that counts is the one the speedometer shows, rounded: 80.4 shows as
    // 80 and is still allowed.
    const struct {
        int gear;
        float rpm, shownSpeed;
        bool limited;
    } cases[] = {
        {0, 3101, 0, true},      {0, 3099, 0, false},    {0, 2000, 81, true}, {0, 2000, 80, false},
        {0, 2000, 80.4f, false}, {0, 2000, 80.6f, true}, {2, 3200, 0, false}, {2, 2000, 81, false},
    };
    for (const auto& c : cases) {
        SceneFixture f;
        GameObject* car = f.Make("Araba");
        auto* body = car->AddComponent<Rigidbody>();
        // Without gravity the body picks up no falling speed during start-up.
        body->useGravity = false;
        auto* d = car->AddComponent<Drivetrain>();
        Wheel* left = f.Make("RLTeker", car)->AddComponent<Wheel>();
        Wheel* right = f.Make("RRTeker", car)->AddComponent<Wheel>();
        d->poweredWheels = {left, right};
        d->gearRatios = {-3.0f, 0.0f, 3.0f, 2.0f};
        d->finalDriveRatio = 2.0f;
        d->automatic = false;
        f.Step();
        d->gear = c.gear;
        // The shown speed is 4.5 times the speed in m/s, so 81 needs 18 m/s. The body is set after
        // start-up and only the drivetrain is stepped afterwards, so neither this velocity nor the
        // wheel spin has time to change.
        body->SetVelocity({0, 0, -c.shownSpeed / 4.5f});
        const float ratio = d->gearRatios[c.gear] * d->finalDriveRatio;
        left->angularVelocity = right->angularVelocity = c.rpm / kRpmPerRadPerSec / ratio;
        d->OnFixedStep();
        const std::string what = "gear " + std::to_string(c.gear) + " at " + std::to_string(c.rpm) +
                                 " rpm, shown " + std::to_string(c.shownSpeed);
        if (c.limited) {
            EXPECT_EQ(d->rpm, 1000.0f) << what;
            EXPECT_EQ(d->engineAngularVelo, 0.0f) << what;
        } else {
            EXPECT_NEAR(d->rpm, c.rpm, 0.5f) << what;
        }
    }
}

// Half throttle in first gear gives 800 + 0.5 * 3000 = 2300; second gear and reverse stay at 800
// even at full throttle.
TEST(Drivetrain, OnlyFirstGearRaisesTheIdleWithThrottle) {
    const struct {
        int gear;
        float throttle, rpm;
    } cases[] = {{2, 0.5f, 2300}, {2, 1.0f, 3800}, {3, 1.0f, 800}, {1, 0.0f, 800}, {0, 1.0f, 800}};
    for (const auto& c : cases) {
        DrivetrainBench b;
        b.engine->automatic = false;
        b.engine->gear = c.gear;
        b.engine->throttle = c.throttle;
        // Clears what start-up left behind, so that the result can come only from this step.
        b.engine->engineAngularVelo = 0.0f;
        b.engine->rpm = 0.0f;
        b.FixedStep();
        EXPECT_NEAR(b.engine->rpm, c.rpm, 0.5f) << "gear " << c.gear << " throttle " << c.throttle;
    }
}

// A negative throttle input is the brake. At idle every fixed step with it held flips between
// reverse and first, so the number of steps decides the gear that is left.
TEST(Drivetrain, HoldingTheBrakeAtIdleTogglesReverseAndFirst) {
    DrivetrainBench b;
    b.engine->throttleInput = -0.5f;
    b.FixedStep();
    EXPECT_EQ(b.engine->gear, 0);
    b.FixedStep();
    EXPECT_EQ(b.engine->gear, 2);
    // Off the brake, reverse stays.
    b.FixedStep();
    // The step before flipped back to reverse; releasing the brake must now leave it there.
    b.engine->throttleInput = 0.0f;
    b.FixedStep();
    EXPECT_EQ(b.engine->gear, 0);
    // Braking above the lowered up-shift point shifts up, which counts as idle: reverse.
    b.engine->gear = 3;
    // With no input the up-shift point is 3200, so 2000 rpm shifts up only because the negative
    // input lowers it. The shift sets the engine to 800, which is idle, and the brake toggle then
    // acts in the same step.
    b.engine->throttleInput = -0.5f;
    b.SpinFor(2000.0f);
    b.FixedStep();
    EXPECT_EQ(b.engine->gear, 0);
}

// In neutral the engine integrates its own torque over its inertia instead of following the
// wheels.
TEST(Drivetrain, NeutralRevsFreelyAndOverRevCutsIn) {
    DrivetrainBench b;
    b.engine->gear = 1;
    b.engine->automatic = false;
    b.engine->throttle = 1.0f;
    b.engine->rpm = 3000.0f;
    b.engine->engineAngularVelo = 3000.0f / kRpmPerRadPerSec;
    const float before = b.engine->engineAngularVelo;
    b.FixedStep();
    // 664 N·m at 3000 rpm on an inertia of 0.3 gives about 2213 rad/s², or 44.3 rad/s in a step of
    // 0.02 s.
    EXPECT_NEAR(b.engine->engineAngularVelo - before, 664.0f / 0.3f * Time::fixedDeltaTime(),
                0.01f);
    // Above 5900 rpm every step takes 100 rad/s off the free engine.
    b.engine->rpm = 6000.0f;
    b.engine->engineAngularVelo = 6000.0f / kRpmPerRadPerSec;
    b.FixedStep();
    // 100 rad/s is about 955 rpm. The bound asks for only 500, which leaves room for the torque
    // the engine still makes at full throttle.
    EXPECT_LT(b.engine->rpm, 6000.0f - 500.0f);
    // Off the throttle friction brings it down to idle, never backwards.
    b.engine->throttle = 0.0f;
    // Many more steps than the run-down needs, so that friction which overshot zero would show up
    // here.
    for (int i = 0; i < 500; ++i) b.FixedStep();
    EXPECT_EQ(b.engine->engineAngularVelo, 0.0f);
    EXPECT_EQ(b.engine->rpm, 800.0f);
}

// The wheels turn at different speeds, as in a bend, so that an open differential and a locking
// one give different results.
TEST(Drivetrain, SplitsTorqueEvenlyWithoutLockAndPullsTogetherWithIt) {
    DrivetrainBench b;
    b.engine->throttle = 1.0f;
    b.left->angularVelocity = 20.0f;
    b.right->angularVelocity = 30.0f;
    b.FixedStep();
    EXPECT_EQ(b.left->driveTorque, b.right->driveTorque);
    // Engine inertia reaches the wheels multiplied by the square of the overall ratio, 6 * 6 = 36,
    // and is shared between the two.
    EXPECT_FLOAT_EQ(b.left->drivetrainInertia, 0.3f * 36.0f / 2.0f);
    // The engine follows the mean wheel speed, (20 + 30) / 2 = 25, times the ratio.
    EXPECT_NEAR(b.engine->engineAngularVelo, 6.0f * 25.0f, 1e-3f);
    b.engine->differentialLockCoefficient = 10.0f;
    b.FixedStep();
    // The lock moves torque to the slower wheel in proportion to the difference in spin: 10 * (30
    // - 20) = 100.
    EXPECT_NEAR(b.left->driveTorque - b.right->driveTorque, 100.0f, 0.01f);
}

// Labels, bar and lamp are added after the start-up step, so the drivetrain has to cope with a
// lamp that did not exist when it started.
TEST(Drivetrain, Dashboard) {
    DrivetrainBench b;
    auto* rpm = b.Make("RPM")->AddComponent<Text>();
    auto* gearLabel = b.Make("Vites")->AddComponent<Text>();
    auto* bar = b.Make("Bar")->AddComponent<Scrollbar>();
    auto* lampObject = b.Make("GeriVitesLambalariSol", b.car);
    auto* lamp = lampObject->AddComponent<Light>();
    auto* otherLight = b.Make("Sokak")->AddComponent<Light>();
    b.engine->RPMNesnesi = rpm;
    b.engine->VitesNesnesi = gearLabel;
    b.engine->RPMGosterge = bar;
    b.engine->automatic = false;
    b.SpinFor(3500.0f);
    b.FixedStep();
    EXPECT_EQ(rpm->text, "3500  rpm");
    // The bar is half full at 3500 rpm.
    EXPECT_NEAR(bar->size(), 0.5f, 1e-4f);
    // Forward gears are shown one below their index: index 2 reads 1 and index 4 reads 3.
    EXPECT_EQ(gearLabel->text, "1");
    EXPECT_FALSE(lamp->enabled());
    b.engine->gear = 1;
    b.FixedStep();
    EXPECT_EQ(gearLabel->text, "N");
    b.engine->gear = 0;
    b.FixedStep();
    EXPECT_EQ(gearLabel->text, "R");
    EXPECT_TRUE(lamp->enabled());
    EXPECT_TRUE(otherLight->enabled());
    b.engine->gear = 4;
    b.FixedStep();
    EXPECT_EQ(gearLabel->text, "3");
    EXPECT_FALSE(lamp->enabled());
    EXPECT_TRUE(otherLight->enabled());
}

// The lamps share a name prefix, so only their place in the object tree tells whose they are. One
// of them sits two levels below its car.
TEST(Drivetrain, EachCarSwitchesOnlyItsOwnReversingLamps) {
    // Two player-type cars, each with a lamp deep in its own tree, and a stray lamp of the
    // track that belongs to no car.
    DrivetrainBench b;
    GameObject* otherCar = b.Make("Araba2");
    auto* other = otherCar->AddComponent<Drivetrain>();
    // Gives the second engine its ratios before the step that starts it.
    other->gearRatios = b.engine->gearRatios;
    other->automatic = false;
    b.engine->automatic = false;
    Light* ownLamp = b.Make("GeriVitesLambalariSag", b.Make("Arka", b.car))->AddComponent<Light>();
    Light* otherLamp = b.Make("GeriVitesLambalariSag", otherCar)->AddComponent<Light>();
    Light* trackLamp = b.Make("GeriVitesLambalariDepo")->AddComponent<Light>();
    b.Step();  // the second car starts

    b.engine->gear = 0;
    other->gear = 2;
    b.Step();
    EXPECT_TRUE(ownLamp->enabled());
    EXPECT_FALSE(otherLamp->enabled());
    EXPECT_TRUE(trackLamp->enabled());  // untouched

    b.engine->gear = 2;
    other->gear = 0;
    b.Step();
    EXPECT_FALSE(ownLamp->enabled());
    EXPECT_TRUE(otherLamp->enabled());
    EXPECT_TRUE(trackLamp->enabled());
}

// Repeats the lamp check on complete prefabs, where the second car is the same prefab under
// another name.
TEST(Drivetrain, TwoOfThePlayerCarsOnOneTrackLightOnlyTheirOwnReversingLamps) {
    CarFixture f(
        {.objects = {{{"prefab", "Araba1"}, {"name", "Araba2"}, {"position", {6, 0.47, 0}}}}});
    GameObject* second = f.scene().Find("Araba2");
    ASSERT_NE(second, nullptr);
    // Looks at direct children only, which is where the prefab is expected to keep its lamps.
    auto lampsOf = [](const GameObject& car) {
        std::vector<Light*> lamps;
        for (const auto& child : car.children())
            if (child->name.starts_with("GeriVitesLambalari"))
                for (Light* l : child->GetComponents<Light>()) lamps.push_back(l);
        return lamps;
    };
    const std::vector<Light*> own = lampsOf(*f.car), other = lampsOf(*second);
    // Without this, a prefab with no matching lamps would let the loops below pass without
    // checking anything.
    ASSERT_FALSE(own.empty());
    ASSERT_EQ(own.size(), other.size());
    Drivetrain* secondEngine = second->GetComponent<Drivetrain>();
    // Both gears are set by hand, and an automatic shift during the frames would undo them.
    f.drivetrain->automatic = secondEngine->automatic = false;

    f.drivetrain->gear = 0;  // the first car backs up, the second stays in first gear
    f.Step(3);
    for (Light* l : own) EXPECT_TRUE(l->enabled());
    for (Light* l : other) EXPECT_FALSE(l->enabled());

    f.drivetrain->gear = 2;
    secondEngine->gear = 0;
    f.Step(3);
    for (Light* l : own) EXPECT_FALSE(l->enabled());
    for (Light* l : other) EXPECT_TRUE(l->enabled());
}

// Runs with no dashboard and a null entry among the powered wheels; the idle raise must still
// work.
TEST(Drivetrain, MissingLabelsAndWheelsDoNotStopTheEngine) {
    SceneFixture f;
    auto* d = f.Make("Araba")->AddComponent<Drivetrain>();
    d->gearRatios = {-3.0f, 0.0f, 3.0f};
    d->poweredWheels = {nullptr};
    d->throttle = 1.0f;
    d->throttleInput = 1.0f;
    f.Step(3);
    EXPECT_FLOAT_EQ(d->rpm, 3800.0f);
    // Only indices 0 to 2 have a ratio. The bad gear must neither break the step nor be silently
    // corrected.
    d->gear = 7;  // bad scene data
    f.Step(3);
    EXPECT_EQ(d->gear, 7);
}

using AktarmaBench = Bench<AktarmaOrganlari>;

// Adding, removing or reordering a shared field in one type means doing the same in the other, and
// changing the counts here.
TEST(AktarmaOrganlari, SceneFilesSetTheSameFieldsInTheSameOrder) {
    // The computer car's fields are the player car's without the dashboard.
    auto names = [](const char* type) {
        std::vector<std::string> out;
        const TypeInfo* info = TypeRegistry::Get().Find(type);
        // An unregistered type yields an empty list, so the size check has to come before the
        // element accesses.
        if (info)
            for (const FieldInfo& field : info->fields) out.push_back(field.name);
        return out;
    };
    std::vector<std::string> player = names("Drivetrain");
    const std::vector<std::string> computer = names("AktarmaOrganlari");
    ASSERT_EQ(player.size(), 24u);
    EXPECT_EQ(player.front(), "poweredWheels");
    EXPECT_EQ(player[20], "engineAngularVelo");
    EXPECT_EQ(std::vector<std::string>(player.begin() + 21, player.end()),
              (std::vector<std::string>{"RPMNesnesi", "VitesNesnesi", "RPMGosterge"}));
    player.resize(21);
    EXPECT_EQ(computer, player);
}

// The lamp is switched off beforehand, because lights start enabled and a lamp left on would prove
// nothing.
TEST(AktarmaOrganlari, LeavesTheReversingLampsAlone) {
    AktarmaBench b;
    Light* lamp = b.Make("GeriVitesLambalariSol", b.car)->AddComponent<Light>();
    lamp->SetEnabled(false);
    b.engine->automatic = false;
    b.engine->gear = 0;
    b.FixedStep();
    EXPECT_FALSE(lamp->enabled());
}

// Guards the differences on purpose: each block repeats a situation from the player tests with the
// outcome the computer car should have.
TEST(AktarmaOrganlari, DiffersFromThePlayerDrivetrain) {
    EXPECT_EQ(AktarmaOrganlari().torqueRPM, 4000.0f);
    EXPECT_EQ(Drivetrain().torqueRPM, 3000.0f);
    EXPECT_EQ(AktarmaOrganlari().slipRatio, 0.0f);
    EXPECT_EQ(Drivetrain().slipRatio, 0.2f);
    {
        // No reverse limit.
        AktarmaBench b;
        b.engine->automatic = false;
        b.engine->gear = 0;
        // 4000 rpm is well past the 3100 at which the player's engine is held back in reverse.
        b.SpinFor(4000.0f);
        b.FixedStep();
        EXPECT_NEAR(b.engine->rpm, 4000.0f, 0.5f);
    }
    {
        // Shifting up leaves the engine speed alone.
        AktarmaBench b;
        b.engine->rpm = 5000.0f;
        b.engine->ShiftUp();
        EXPECT_EQ(b.engine->gear, 3);
        EXPECT_EQ(b.engine->rpm, 5000.0f);
    }
    {
        // The automatic gearbox shifts up out of reverse too (into neutral).
        AktarmaBench b;
        b.engine->gear = 0;
        b.engine->throttleInput = 1.0f;
        // Above the 6400 rpm up-shift point at full input, so index 0 moves up by one.
        b.SpinFor(6500.0f);
        b.FixedStep();
        EXPECT_EQ(b.engine->gear, 1);
    }
    {
        // No over-rev cut: a free engine above 5900 rpm keeps gaining.
        AktarmaBench b;
        b.engine->gear = 1;
        b.engine->automatic = false;
        b.engine->throttle = 1.0f;
        b.engine->rpm = 6000.0f;
        b.engine->engineAngularVelo = 6000.0f / kRpmPerRadPerSec;
        b.FixedStep();
        EXPECT_GT(b.engine->rpm, 6000.0f);
    }
    {
        // The shared parts: first-gear idle raise and the brake toggle.
        AktarmaBench b;
        b.engine->throttle = 1.0f;
        b.engine->throttleInput = 1.0f;
        b.FixedStep();
        EXPECT_FLOAT_EQ(b.engine->rpm, 3800.0f);
        // Closing the throttle takes away the raised idle before the brake is held.
        b.engine->throttle = 0.0f;
        b.engine->throttleInput = -1.0f;
        b.FixedStep();
        EXPECT_EQ(b.engine->gear, 0);
    }
}

}  // namespace
