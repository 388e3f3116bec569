// The chassis aids: the anti-roll bar's coupling and the body roll it saves in a turn,
// the traction helper's front grip while counter-steering, air drag and wing downforce.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "support/CarFixture.h"
#include "support/SceneFixture.h"
#include "vehicle/AerodynamicResistance.h"
#include "vehicle/AntiRollBar.h"
#include "vehicle/TractionHelper.h"
#include "vehicle/Wheel.h"
#include "vehicle/Wing.h"

namespace {

/// A free body without gravity (no collider, nothing touches it), stepped one fixed step
/// per frame, so that a force added in one frame shows as a velocity change in the next.
struct FreeBody : SceneFixture {
    static constexpr float kStep = 0.02f;
    GameObject* go = nullptr;
    Rigidbody* body = nullptr;

    FreeBody() {
        scene().BeginBuild();
        go = Make("Govde");
        body = Add<Rigidbody>(go);
        body->mass = 1000.0f;
        body->useGravity = false;
        body->drag = 0.0f;
        body->angularDrag = 0.0f;
    }
    void Ready() {
        scene().EndBuild();
        Step(1, kStep);
    }
    /// The force (N) the body felt from what the components added during one frame.
    Vec3 ForceOverOneStep() {
        Step(1, kStep);  // the components add their forces
        const Vec3 before = body->velocity();
        Step(1, kStep);  // which act in this step
        return (body->velocity() - before) * body->mass / kStep;
    }
};

}  // namespace

TEST(AntiRollBar, PushesTheMoreCompressedWheelUpAndPullsTheOtherDown) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float c1, c2, coefficient, force;
    } rows[] = {{0.5f, 0.5f, 10000, 0},
                {0.8f, 0.3f, 10000, 5000},
                {0.3f, 0.8f, 10000, -5000},
                {1.0f, 0.0f, 20000, 20000},
                {nan, 0.4f, 10000, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.c1);
        SceneFixture f;
        GameObject* go = f.Make("Aks");
        auto* w1 = f.Add<Wheel>(f.Make("Sol", go));
        auto* w2 = f.Add<Wheel>(f.Make("Sag", go));
        auto* bar = f.Add<AntiRollBar>(go);
        bar->wheel1 = w1;
        bar->wheel2 = w2;
        bar->coefficient = r.coefficient;
        w1->compression = r.c1;
        w2->compression = r.c2;
        bar->OnFixedStep();
        EXPECT_NEAR(w1->suspensionForceInput, r.force, 1e-2f);
        EXPECT_NEAR(w2->suspensionForceInput, -r.force, 1e-2f);
    }
}

TEST(AntiRollBar, EveryCarRollsLessInASteadyTurnWithItsBars) {
    struct Turn : CarFixture {
        InputSystem input;
        Turn(const char* prefab, bool bars) : CarFixture(Options{.prefab = prefab}) {
            engine.AddSystem(input);
            for (AntiRollBar* b : car->GetComponentsInChildren<AntiRollBar>(true))
                b->SetEnabled(bars);
        }
        ~Turn() { engine.RemoveSystem(input); }
        /// Degrees of body roll, the mean over the last second of a 15 m/s turn.
        float Roll() {
            body->SetVelocity(car->transform().forward() * 15.0f);
            controller->steerInput = 0.6f;
            float sum = 0.0f;
            int n = 0;
            for (float t = 0; t < 4.0f; t += kFrame) {
                controller->Gaz = math::Length(body->velocity()) < 15.0f;
                controller->ThrottleDegeri = 0.5f;
                Step();
                if (t > 3.0f) {
                    sum += std::asin(car->transform().right().y) * 180.0f / math::kPi;
                    ++n;
                }
            }
            return std::fabs(sum / n);
        }
    };
    // The low, wide coupe and the heavy muscle car lean least without their bars.
    const struct {
        const char* prefab;
        float rollWithout;  ///< degrees at least, so the turn does load the outer wheels
    } cars[] = {{"Araba1", 0.5f}, {"Araba2", 0.35f}, {"Araba3", 0.3f}, {"Araba4", 0.5f}};
    for (const auto& [prefab, least] : cars) {
        SCOPED_TRACE(prefab);
        Turn with(prefab, true), without(prefab, false);
        // A bar on each axle.
        EXPECT_EQ(with.car->GetComponentsInChildren<AntiRollBar>().size(), 2u);
        const float rollWith = with.Roll();
        const float rollWithout = without.Roll();
        EXPECT_GT(rollWithout, least) << "the turn loads the outer wheels";
        EXPECT_LT(rollWith, 0.8f * rollWithout) << rollWith << " vs " << rollWithout;
    }
}

TEST(TractionHelper, CounterSteeringASpinLowersFrontGripByTheYawRate) {
    const struct {
        const char* what;
        float sideways;  ///< m/s of the 20 m/s travel to the car's right (+) or left
        float yawRate;   ///< rad/s
        float steering;
        float grip;  ///< the front wheels' grip after the frame, with 1 at start
    } rows[] = {
        {"counter-steering at 5 rad/s halves it", 6, -5, 1, 0.5f},
        {"the other way round too", -6, 5, -1, 0.5f},
        {"at 10 rad/s or more it is gone", 6, -12, 0.3f, 0.0f},
        {"steering into the slide keeps it", 6, -5, -1, 1.0f},
        {"straight wheels keep it", 6, -5, 0, 1.0f},
        {"no slide keeps it", 0, -5, 1, 1.0f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        FreeBody f;
        auto* fl = f.Add<Wheel>(f.Make("FLTeker", f.go));
        auto* fr = f.Add<Wheel>(f.Make("FRTeker", f.go));
        fl->grip = fr->grip = 1.0f;
        auto* helper = f.Add<TractionHelper>(f.go);
        helper->front = {fl, fr};
        f.Ready();
        fl->SetEnabled(false);
        fr->SetEnabled(false);
        f.body->SetVelocity(Vec3(r.sideways, 0, std::sqrt(400.0f - r.sideways * r.sideways)));
        f.body->SetAngularVelocity(Vec3(0, r.yawRate, 0));
        fl->steering = fr->steering = r.steering;
        helper->OnFrame();
        EXPECT_FLOAT_EQ(helper->oldGrip, 1.0f);
        EXPECT_NEAR(fl->grip, r.grip, 1e-4f);
        EXPECT_NEAR(fr->grip, r.grip, 1e-4f);
    }
    // At a standstill there is no slide to catch, and nothing goes NaN.
    FreeBody f;
    auto* fl = f.Add<Wheel>(f.Make("FLTeker", f.go));
    fl->grip = 0.9f;
    auto* helper = f.Add<TractionHelper>(f.go);
    helper->front = {fl};
    f.Ready();
    fl->SetEnabled(false);
    fl->steering = 1.0f;
    helper->OnFrame();
    EXPECT_EQ(helper->angle, 0.0f);
    EXPECT_FLOAT_EQ(fl->grip, 0.9f);
}

TEST(AerodynamicResistance, DragIsQuadraticAndAgainstTheMotionInEachAxis) {
    AerodynamicResistance air;
    const struct {
        Vec3 velocity, force;
    } rows[] = {{{0, 0, 20}, {0, 0, -400}},
                {{0, 0, -20}, {0, 0, 400}},
                {{0, 0, 40}, {0, 0, -1600}},
                {{5, 0, 0}, {-150, 0, 0}},
                {{0, -3, 0}, {0, 72, 0}}};
    for (const auto& r : rows) {
        const Vec3 f = air.LocalForce(r.velocity);
        EXPECT_NEAR(math::Length(f - r.force), 0.0f, 1e-2f) << r.velocity.x << r.velocity.z;
    }
    // On a car turned round, driving backwards (world +x while facing -x) is drag towards -x.
    FreeBody f;
    f.go->transform().SetRotation(math::FromEuler(Vec3(0, -90, 0)));
    f.Add<AerodynamicResistance>(f.go);
    f.Ready();
    f.body->SetVelocity(Vec3(20, 0, 0));
    const Vec3 felt = f.ForceOverOneStep();
    EXPECT_NEAR(felt.x, -400.0f, 5.0f);
    EXPECT_NEAR(felt.z, 0.0f, 1.0f);
}

TEST(Wing, DownforceGrowsWithTheSquareOfTheSpeed) {
    for (const auto& [speed, down] : {std::pair{30.0f, 1800.0f}, {15.0f, 450.0f}, {0.0f, 0.0f}}) {
        SCOPED_TRACE(speed);
        FreeBody f;
        auto* wing = f.Add<Wing>(f.Make("Spoiler1", f.go));
        wing->liftCoefficient = -2.0f;
        f.Ready();
        ASSERT_EQ(wing->body.get(), f.body);
        f.body->SetVelocity(Vec3(0, 0, speed));
        const Vec3 felt = f.ForceOverOneStep();
        // The wing is at the body's centre: it only presses down.
        EXPECT_NEAR(felt.y, -down, down * 0.01f + 1.0f);
    }
    // A wing with no body above it does nothing.
    SceneFixture f;
    auto* wing = f.Add<Wing>(f.Make("Yalniz"));
    f.Step();
    EXPECT_EQ(wing->body.get(), nullptr);
    wing->OnFrame();
}
