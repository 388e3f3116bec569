// The simple traffic follower and the physics-wheel car scripts on small scenes: the
// followers' speed and waypoint rule, each script's demands from the input axes and a
// real drive on wheel colliders, and the wheel models' placement and skid drops.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics/PhysicsScenes.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "support/LogCapture.h"
#include "traffic/ArabaKontrol2_QXT.h"
#include "traffic/ArabaKontrol_QXT.h"
#include "traffic/Drive.h"
#include "traffic/Teker_Hizalama_QXT.h"
#include "traffic/YolTakipQXT.h"

using namespace physics_scenes;

namespace {

// ------------------------------------------------------------------ followers

struct FollowerFixture : SceneFixture {
    /// A follower at the origin facing +Z, and a circuit parent with the given points.
    explicit FollowerFixture(const std::vector<Vec3>& points) {
        // Waypoints are visited in the order of the circuit's children, so points[i] is made as
        // child i and sayac holds the same index.
        circuit = Make("Yol");
        for (size_t i = 0; i < points.size(); ++i)
            Make("N" + std::to_string(i), circuit)->transform().SetPosition(points[i]);
        bus = Make("Otobus");
        follower = Add<YolTakipQXT>(bus);
        // Set after the component is added but before a frame has run; without it the follower
        // starts with no circuit, the case ABadCircuitIsSkippedWithOneLogLine covers.
        follower->DonusNoktalari = &circuit->transform();
    }
    GameObject* circuit;
    GameObject* bus;
    YolTakipQXT* follower;
};

TEST(Follower, MovesTenMetresASecondAlongItsForwardAxisTowardsTheWaypoint) {
    // Made before the fixture so that lines logged during set-up and start are caught too.
    LogCapture log;
    FollowerFixture f({{0, 0, 200}, {0, 0, -200}});
    f.Simulate(2.0f);
    EXPECT_EQ(log.Count("Otobus: 2 dönüş noktası"), 1);
    const Vec3 p = f.bus->transform().position();
    EXPECT_NEAR(p.z, 20.0f, 0.2f);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    // mesafe is measured before the frame's move, so it lags by one frame: 119 moves of 1/6 m
    // leave about 180.17 m when the position already says 180, hence the 0.3 m tolerance.
    EXPECT_NEAR(f.follower->mesafe, 200.0f - 20.0f, 0.3f);
    EXPECT_EQ(f.follower->sayac, 0);
}

TEST(Follower, TurnsGraduallyTowardsAWaypointBehindIt) {
    FollowerFixture f({{-50, 0, -50}});
    f.Step();
    // Slerp by 2 × dt a frame: after one frame it has turned only a little.
    const float yaw1 = math::DeltaAngle(0, f.bus->transform().eulerAngles().y);
    // The waypoint lies 135 degrees to the left, and a slerp by 2/60 covers about 4.5 degrees of
    // that in the first frame. A snap to the target would break the upper bound, no turn at all
    // the lower one.
    EXPECT_GT(std::fabs(yaw1), 0.5f);
    EXPECT_LT(std::fabs(yaw1), 10.0f);
    f.Simulate(4.0f);
    // The bearing from the origin to (-50, -50) is -135 degrees. The follower moves while it
    // turns, so the bearing shifts a little and the tolerance is wide.
    EXPECT_NEAR(math::DeltaAngle(0, f.bus->transform().eulerAngles().y), -135.0f, 15.0f);
    EXPECT_NEAR(f.bus->transform().forward().y, 0.0f, 1e-3f) << "it stays level";
}

TEST(Follower, AdvancesWithinOneMetreAndWrapsAfterTheLast) {
    // {distance to waypoint 0 at the start of the frame, index after it}
    const std::vector<std::pair<float, int>> rows{{1.0f, 1}, {0.5f, 1}, {1.01f, 0}};
    // The 1 m limit is inclusive: exactly 1.0 advances the index and 1.01 does not. A new fixture
    // for each row keeps the index and position of one row out of the next.
    for (const auto& [distance, expected] : rows) {
        FollowerFixture f({{0, 0, distance}, {0, 0, 100}});
        f.Step();
        EXPECT_EQ(f.follower->sayac, expected) << "at " << distance;
        // The distance still belongs to the waypoint just reached; it is not measured again after
        // the index moves on.
        EXPECT_FLOAT_EQ(f.follower->mesafe, distance);
    }
    FollowerFixture f({{0, 0, 50}, {0, 0, 0.5f}});
    // The index is written after this call, so nothing the start-up sets can overwrite it.
    // Waypoint 1 is 0.5 m away, so the next frame advances from 1 and has to wrap to 0 instead of
    // reaching 2.
    f.follower->OnStart();
    f.follower->sayac = 1;
    f.Step();
    EXPECT_EQ(f.follower->sayac, 0) << "after the last waypoint it heads for the first";
}

TEST(Follower, LapsAClosedCircuitForMinutesWithoutDrifting) {
    // A square of 40 m sides, a quarter of it per 4 s.
    FollowerFixture f({{20, 0, 20}, {20, 0, -20}, {-20, 0, -20}, {-20, 0, 20}});
    // Starts halfway along the side z = 20, already facing +X towards the first corner, so the run
    // begins on the circuit.
    f.bus->transform().SetPosition({0, 0, 20});
    f.bus->transform().SetEulerAngles({0, 90, 0});
    int advances = 0;
    int last = 0;
    // 120 s at 60 frames a second, checked after every frame so that a brief excursion cannot go
    // unseen.
    for (int i = 0; i < 60 * 120; ++i) {
        f.Step();
        // Counts a change of index and not an increase, so that the wrap from 3 to 0 is an advance
        // as well.
        if (f.follower->sayac != last) ++advances;
        last = f.follower->sayac;
        const Vec3 p = f.bus->transform().position();
        // The corners lie at 20 m, so the follower may swing up to 10 m wide. Overshoot that grew
        // from lap to lap would end the test here.
        ASSERT_LT(std::fabs(p.x), 30.0f);
        ASSERT_LT(std::fabs(p.z), 30.0f);
    }
    // 1200 m at 160 m a lap is 7.5 laps, or about 30 waypoints; 20 leaves room for wide corners.
    EXPECT_GT(advances, 20);  // 1200 m driven, about 160 m a lap
}

TEST(Follower, ABadCircuitIsSkippedWithOneLogLine) {
    LogCapture log;
    SceneFixture f;
    GameObject* van = f.Make("Kamyonet");
    f.Add<YolTakipQXT>(van);  // no circuit parent
    GameObject* empty = f.Make("Bos");
    GameObject* van2 = f.Make("Kamyonet2");
    f.Add<YolTakipQXT>(van2)->DonusNoktalari = &empty->transform();
    // Two coincident waypoints on the follower's spot: it stands still facing where it was.
    GameObject* same = f.Make("Ayni");
    for (int i = 0; i < 2; ++i) f.Make("N", same);
    GameObject* van3 = f.Make("Kamyonet3");
    f.Add<YolTakipQXT>(van3)->DonusNoktalari = &same->transform();
    f.Simulate(2.0f);
    // A missing parent gives two different messages, an empty one just the second. Each must
    // appear once over 120 frames, so the check cannot log again on every frame.
    EXPECT_EQ(log.Count("Kamyonet: dönüş noktaları yok"), 1);
    EXPECT_EQ(log.Count("Kamyonet: dönüş noktası yok"), 1);
    EXPECT_EQ(log.Count("Kamyonet2: dönüş noktası yok"), 1);
    EXPECT_EQ(van->transform().position(), Vec3(0));
    const Vec3 p = van3->transform().position();
    // The direction to a waypoint on the same spot has zero length, and normalising it would give
    // NaN that spreads into the position and stays there.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
}

// ------------------------------------------------------------------ physics-wheel cars

/// A wheel-collider car whose nose points along -Z, as the scripts' torque signs need:
/// `front` are the wheels at -Z, `rear` those at +Z.
struct WheelCarFixture : SceneFixture {
    WheelCarFixture() {
        // The input system joins the engine before the first frame, so the car scripts can read
        // the overridden axes from the start.
        engine.AddSystem(input);
        MakeGround(*this, 400, 40);
        car = MakeWheelCar(*this, "Araba", {0, 0.75f, 150});
        // MakeWheelCar's order is for a nose along +Z. With the nose along -Z front and rear
        // change places, and so do left and right, since the driver's left is now +X: wheels[0]
        // becomes the rear right.
        fl = car.wheels[3];  // at -Z, on the car's left when it faces -Z
        fr = car.wheels[2];
        rl = car.wheels[1];
        rr = car.wheels[0];
    }
    // input is a member of this struct and is destroyed before the engine in the base class, so it
    // has to be taken out first or the engine would keep a dangling system.
    ~WheelCarFixture() { engine.RemoveSystem(input); }
    // The overrides stay in force until the next call, so one call covers a whole Simulate.
    void Axes(float vertical, float horizontal) {
        input.SetAxisOverride("Vertical", vertical);
        input.SetAxisOverride("Horizontal", horizontal);
    }
    Vec3 position() const { return car.body->transform().position(); }
    float yaw() const { return math::DeltaAngle(0, car.body->transform().eulerAngles().y); }

    /// Full forward for 4 s, then full right for 2 s, then `brakeVertical` for 4 s; checks
    /// that the car went forward (-Z), turned right (towards -X while facing -Z) and slowed.
    void CheckDrives(float brakeVertical, float minSpeed) {
        // A second without input lets the car settle on its suspension, so the drive starts from
        // rest.
        Simulate(1.0f);
        Axes(1, 0);
        Simulate(4.0f);
        const Vec3 afterDrive = position();
        EXPECT_LT(afterDrive.z, 150.0f - 5.0f) << "forward input drives the nose (-Z) first";
        EXPECT_GT(car.speed(), minSpeed);
        // With no steering the car has to keep its line; a sideways pull here would also spoil the
        // turn check below.
        EXPECT_NEAR(afterDrive.x, 0.0f, 0.5f);
        Axes(1, 1);
        Simulate(2.0f);
        EXPECT_LT(position().x, afterDrive.x - 1.0f) << "right input turns to the driver's right";
        // Taken at the end of the turn, so the halving below is measured from the speed at which
        // braking begins.
        const float before = car.speed();
        Axes(brakeVertical, 0);
        Simulate(4.0f);
        EXPECT_LT(car.speed(), before * 0.5f);
        // An up.y of 0.9 allows a tilt of about 26 degrees, so a car that rolled over in the turn
        // fails.
        EXPECT_GT(car.body->transform().up().y, 0.9f);
    }

    InputSystem input;
    WheelCar car;
    // The same colliders as in car.wheels, named by their place as seen from the -Z nose.
    WheelCollider *fl, *fr, *rl, *rr;
};

TEST(PhysicsWheelCars, DriveSetsItsDemandsFromTheVerticalAxis) {
    // {Vertical, Horizontal, motor torque, brake torque, steer angle}
    struct Row {
        float vertical, horizontal, motorTorque, brakeTorque, steerAngle;
    };
    // With the script's default limits every demand is the axis times 30. Row {-1, 0.25} brakes
    // with 30, steers 0.25 x 30 = 7.5 degrees and gives no motor torque. Forward input gives
    // negative torque because the nose points along -Z.
    const Row rows[] = {{-0.5f, 0, 0, 15, 0},
                        {0.5f, 0, -15, 0, 0},
                        {1, -1, -30, 0, -30},
                        {-1, 0.25f, 0, 30, 7.5f},
                        {0, 0, 0, 0, 0}};
    for (const Row& r : rows) {
        WheelCarFixture f;
        auto* d = f.car.body->gameObject().AddComponent<Drive>();
        d->fwheelL = f.fl;
        d->fwheelR = f.fr;
        d->rwheelL = f.rl;
        d->rwheelR = f.rr;
        f.Axes(r.vertical, r.horizontal);
        // One frame is enough, since the demands follow the axis at once without ramping up.
        f.Step();
        const std::string at = "V " + std::to_string(r.vertical);
        EXPECT_FLOAT_EQ(f.rl->motorTorque, r.motorTorque) << at;
        EXPECT_FLOAT_EQ(f.rr->brakeTorque, r.brakeTorque) << at;
        EXPECT_FLOAT_EQ(f.fl->steerAngle, r.steerAngle) << at;
        // Motor torque goes to the rear wheels and steering to the front ones, so the other axle
        // has to stay at zero.
        EXPECT_FLOAT_EQ(f.fl->motorTorque, 0.0f) << at;
        EXPECT_FLOAT_EQ(f.rr->steerAngle, 0.0f) << at;
    }
}

TEST(PhysicsWheelCars, DriveAcceleratesSteersAndBrakesItsCar) {
    WheelCarFixture f;
    auto* d = f.car.body->gameObject().AddComponent<Drive>();
    d->fwheelL = f.fl;
    d->fwheelR = f.fr;
    d->rwheelL = f.rl;
    d->rwheelR = f.rr;
    // The default limit of 30 serves to check the demands; the car needs far more torque to reach
    // the 8 asked of it below.
    d->motorMax = 900;
    d->brakeMax = 2000;
    f.CheckDrives(-1, 8);
}

TEST(PhysicsWheelCars, ArabaKontrolDrivesTheFrontWheelsAndSpinsTheModels) {
    WheelCarFixture f;
    auto* k = f.car.body->gameObject().AddComponent<ArabaKontrol_QXT>();
    k->TekerCollider_OSol = f.fl;
    k->TekerCollider_OSag = f.fr;
    k->TekerCollider_ASol = f.rl;
    k->TekerCollider_ASag = f.rr;
    k->MotorGucu = 900;
    k->YonlendirmeGucu = 20;
    // The model is a child of the car, so its local rotation holds just the wheel's spin and not
    // the car's own turning.
    GameObject* model = f.Make("Model", &f.car.body->gameObject());
    k->TekerNesne_OSol = &model->transform();
    f.Axes(0.5f, -0.5f);
    f.Step();
    // Front-wheel drive: 0.5 x 900 with the sign turned for the -Z nose, and a steer angle of -0.5
    // x 20. The rear wheels get neither.
    EXPECT_FLOAT_EQ(f.fl->motorTorque, -450.0f);
    EXPECT_FLOAT_EQ(f.fr->steerAngle, -10.0f);
    EXPECT_FLOAT_EQ(f.rl->motorTorque, 0.0f);
    EXPECT_FLOAT_EQ(f.rl->steerAngle, 0.0f);
    // Space holds the rear wheels.
    f.input.SetKey(KeyCode::Space, true);
    f.Step();
    EXPECT_FLOAT_EQ(f.rl->brakeTorque, 20.0f);
    EXPECT_FLOAT_EQ(f.fl->brakeTorque, 0.0f);
    f.input.SetKey(KeyCode::Space, false);
    // The brake is written by the script's frame, so releasing the key shows on the wheels only
    // after another step.
    f.Step();
    EXPECT_FLOAT_EQ(f.rr->brakeTorque, 0.0f);
    // The model turns about its own x axis by rpm × 6 × dt a frame.
    f.Axes(1, 0);
    // Lets the wheels pick up speed, so the turn in one frame is well above the 1 degree
    // tolerance.
    f.Simulate(2.0f);
    const Quat before = model->transform().localRotation();
    const float rpm = f.fl->rpm();
    f.Step();
    // One rpm is 6 degrees a second, so 100 rpm turns the model 10 degrees in a 1/60 s frame.
    // Angle gives at most 180 degrees, so the comparison holds up to 1800 rpm.
    EXPECT_NEAR(math::Angle(before, model->transform().localRotation()),
                std::fabs(std::fmod(rpm * 6.0f * SceneFixture::kFrame, 360.0f)), 1.0f);
    EXPECT_LT(rpm, -50.0f) << "the car rolls nose first, against the wheels' +Z";
}

TEST(PhysicsWheelCars, ArabaKontrolAcceleratesSteersAndHoldsItsCar) {
    WheelCarFixture f;
    auto* k = f.car.body->gameObject().AddComponent<ArabaKontrol_QXT>();
    k->TekerCollider_OSol = f.fl;
    k->TekerCollider_OSag = f.fr;
    k->TekerCollider_ASol = f.rl;
    k->TekerCollider_ASag = f.rr;
    k->MotorGucu = 900;
    k->YonlendirmeGucu = 20;
    // Backward input drives it backwards; the brake here is reversing against the motion.
    f.CheckDrives(-1, 6);
}

struct GearboxFixture : WheelCarFixture {
    GearboxFixture() {
        GameObject& go = car.body->gameObject();
        // The script is not handed this source; it finds it on the car's own object. The skid
        // sound therefore sits on a child and is assigned explicitly.
        engineSound = go.AddComponent<AudioSource>();
        GameObject* skidObject = Make("Kayma", &go);
        skid = skidObject->AddComponent<AudioSource>();
        k = go.AddComponent<ArabaKontrol2_QXT>();
        k->Wheel_FL = fl;
        k->Wheel_FR = fr;
        k->Wheel_RL = rl;
        k->Wheel_RR = rr;
        // Indexed by CurrentGear from 0. The motor torque is EngineTorque divided by the ratio, so
        // first gear gives 3000 / 4 = 750 at full input.
        k->GearRatio = {4.0f, 2.5f, 1.6f, 1.2f};
        k->EngineTorque = 3000;
        k->skidAudio = skid;
    }
    ArabaKontrol2_QXT* k;
    AudioSource* engineSound;
    AudioSource* skid;
};

TEST(PhysicsWheelCars, GearboxCarHoldsItsRearWheelsWithoutInputAndBrakesOnJump) {
    GearboxFixture f;
    f.Step();
    EXPECT_FLOAT_EQ(f.rl->brakeTorque, 1.0f);
    EXPECT_FLOAT_EQ(f.rr->brakeTorque, 1.0f);
    EXPECT_FLOAT_EQ(f.fl->motorTorque, 0.0f);
    // The mean rpm of the front wheels is subtracted, because rolling nose first makes it
    // negative: the faster the car goes forward, the higher EngineRPM climbs.
    EXPECT_FLOAT_EQ(f.k->EngineRPM, 1000.0f - 10.0f - 0.5f * (f.fl->rpm() + f.fr->rpm()));
    // At a standstill this comes to 0.33 + 0.02 = 0.35.
    EXPECT_NEAR(f.engineSound->pitch, 990.0f / 3000.0f + 0.02f, 0.01f);
    EXPECT_FALSE(f.skid->enabled()) << "no slide, no skid sound";
    f.Axes(0.5f, 1);
    f.Step();
    // Any forward input has to release the holding brake, or the car would drive against it.
    EXPECT_FLOAT_EQ(f.rl->brakeTorque, 0.0f);
    // Half input in first gear: -0.5 x 3000 / 4 = -375.
    EXPECT_FLOAT_EQ(f.fl->motorTorque, -0.5f * 3000.0f / 4.0f);
    EXPECT_FLOAT_EQ(f.fr->steerAngle, 10.0f);
    f.input.SetKey(KeyCode::Space, true);
    f.Step();
    EXPECT_FLOAT_EQ(f.fl->brakeTorque, 30.0f);
    f.Step();
    EXPECT_FLOAT_EQ(f.fr->brakeTorque, 30.0f) << "held, not just the frame it went down";
    f.input.SetKey(KeyCode::Space, false);
    f.Step();
    EXPECT_FLOAT_EQ(f.fl->brakeTorque, 0.0f);
}

TEST(PhysicsWheelCars, GearboxCarCutsTheMotorAboveTopSpeedButStillSteers) {
    GearboxFixture f;
    f.k->maxSpeed = 20;
    // The wheels have to stand on the ground before the car is given its speed.
    f.Simulate(0.5f);
    f.car.body->SetVelocity({0, 0, -10});
    f.Axes(1, -1);
    f.Step();
    // Speed is not in metres per second: a body moving at 10 m/s has to read above 20 here.
    EXPECT_GT(f.k->Speed, 20.0f);
    EXPECT_FLOAT_EQ(f.fl->motorTorque, 0.0f);
    EXPECT_FLOAT_EQ(f.fl->steerAngle, -10.0f);
    // Drag grows with speed, about 0.1 at 10 m/s; the tolerance covers the change of velocity
    // within the frame.
    EXPECT_NEAR(f.car.body->drag, math::Length(f.car.body->velocity()) / 100.0f, 0.02f);
}

TEST(PhysicsWheelCars, GearboxCarAcceleratesSteersAndSlowsItsCar) {
    GearboxFixture f;
    // Twice the default of 10 degrees, for a turn that shows clearly within 2 s.
    f.k->SteerAngle = 20;
    f.CheckDrives(-1, 5);  // backward input reverses the motor against the motion
    // Four ratios allow gears 0 to 3; a shift past either end would index outside the list.
    EXPECT_GE(f.k->CurrentGear, 0);
    EXPECT_LT(f.k->CurrentGear, 4);
    EXPECT_LE(f.engineSound->pitch, 2.5f);
}

TEST(PhysicsWheelCars, GearboxWithNoRatiosGivesNoTorqueAndOneLogLine) {
    LogCapture log;
    GearboxFixture f;
    // Emptied before the first frame, so no part of the script may index the list or divide by a
    // ratio.
    f.k->GearRatio.clear();
    f.Axes(1, 0);
    f.Simulate(1.0f);
    EXPECT_FLOAT_EQ(f.fl->motorTorque, 0.0f);
    EXPECT_EQ(log.Count("Araba: vites oranı yok"), 1);
}

// ------------------------------------------------------------------ wheel models

struct WheelModelFixture : WheelCarFixture {
    WheelModelFixture() {
        // The model is a root object, not a child of the car, so the script alone determines where
        // it goes.
        model = Make("TekerModel");
        align = Add<Teker_Hizalama_QXT>(model);
        align->Sorumlu_Collider = fl;
    }
    GameObject* model;
    Teker_Hizalama_QXT* align;
};

TEST(WheelModels, SitOnTheGroundOrHangAtFullDrop) {
    WheelModelFixture f;
    f.Simulate(2.0f);
    const Vec3 mount = f.fl->transform().TransformPoint(f.fl->center);
    Vec3 p = f.model->transform().position();
    EXPECT_NEAR(p.y, f.fl->radius, 0.02f) << "a radius above the flat ground";
    EXPECT_NEAR(p.x, mount.x, 0.02f);
    EXPECT_NEAR(p.z, mount.z, 0.02f);
    Vec3 pose;
    Quat rot;
    f.fl->GetWorldPose(pose, rot);
    EXPECT_NEAR(p.y, pose.y, 0.03f) << "where the wheel itself stands";
    // Lifted into the air: fully extended below the mount.
    f.car.body->isKinematic = true;
    // Kinematic, the body stays where it is put; otherwise gravity would pull it down during the
    // step.
    f.car.body->transform().SetPosition({0, 10, 150});
    f.Step();
    p = f.model->transform().position();
    // Read again after the move, as the earlier mount belongs to the old position. With no ground
    // in reach the model hangs a full suspensionDistance below it.
    const Vec3 lifted = f.fl->transform().TransformPoint(f.fl->center);
    EXPECT_NEAR(p.y, lifted.y - f.fl->suspensionDistance, 1e-3f);
}

TEST(WheelModels, FollowSteeringAndSpinInTheWheelsAxes) {
    WheelModelFixture f;
    f.Step();
    f.fl->steerAngle = 30;
    // Clears the spin gathered in the first frame. What the next frame adds is read back into the
    // expected rotation, so the check does not depend on the wheel standing still.
    f.align->Rotasyon_Degeri = 0;
    f.Step();
    const Quat expected =
        f.fl->transform().rotation() * math::FromEuler(Vec3(f.align->Rotasyon_Degeri, 30.0f, 0.0f));
    EXPECT_LT(math::Angle(f.model->transform().rotation(), expected), 0.1f);
}

/// A skid template built in code: an empty object named "Iz".
struct SkidSource final : PrefabSource {
    // Makes a new object in the scene for each drop, so the skids can be counted.
    GameObject* Build(Scene& scene, GameObject* parent) const override {
        return scene.CreateObject("Iz", parent);
    }
    std::string name() const override { return "Iz"; }
};

TEST(WheelModels, DropASkidObjectEachFrameTheWheelSlides) {
    WheelModelFixture f;
    const auto skids = [&] {
        int n = 0;
        // Only roots are counted: a dropped skid has to stay on the road and not hang under the
        // wheel or the car.
        for (const auto& root : f.scene().roots()) n += root->name == "Iz" ? 1 : 0;
        return n;
    };
    // The car settles before the prefab is set, so any slip while it lands leaves no object
    // behind.
    f.Simulate(1.0f);
    f.align->Kayma_Prefab = Prefab(std::make_shared<SkidSource>());
    f.Simulate(1.0f);
    EXPECT_EQ(skids(), 0) << "a standing car does not slide";
    // Shoved sideways hard: the wheels slide for a while, one skid object a frame.
    f.car.body->SetVelocity({12, 0, 0});
    int sliding = 0;
    for (int i = 0; i < 30; ++i) {
        f.Step();
        WheelCollider::WheelHit hit;
        // The limit of 5 has to match the script's own, since the counts are compared exactly
        // below. A wheel off the ground has no hit, and its slip is not read.
        if (f.fl->GetGroundHit(hit) && std::fabs(hit.sidewaysSlip) > 5.0f) ++sliding;
    }
    EXPECT_GT(sliding, 0);
    EXPECT_EQ(skids(), sliding);
    for (const auto& root : f.scene().roots())
        if (root->name == "Iz") {
            // The ground is at y = 0, so a skid placed at the wheel's centre would fail.
            EXPECT_NEAR(root->transform().position().y, 0.0f, 0.05f);
        }
}

}  // namespace
