// The tyre formulas, the peak search and the wheel's spin helpers, without physics.

#include <gtest/gtest.h>

#include <cmath>

#include "vehicle/Wheel.h"

namespace {

struct ForceCase {
    float input;
    float expected;  ///< N
};

TEST(TyreModel, LongitudinalForceAtReferenceLoad) {
    const Wheel wheel;
    const ForceCase cases[] = {
        {0.0f, 0.0f},      {0.01f, 986.0f},    {0.05f, 4946.0f},  {0.1f, 5353.0f},
        {-0.01f, -986.0f}, {-0.05f, -4946.0f}, {-0.1f, -5353.0f},
    };
    for (const ForceCase& c : cases)
        EXPECT_NEAR(wheel.CalcLongitudinalForce(4000.0f, c.input), c.expected, 2.0f)
            << "slip " << c.input;
    // Far out the curve flattens towards its peak value D = Fz (b1 Fz + b2).
    EXPECT_NEAR(wheel.CalcLongitudinalForce(4000.0f, 50.0f), 5392.0f, 5.0f);
    EXPECT_LE(wheel.CalcLongitudinalForce(4000.0f, 50.0f), 5392.0f);
}

TEST(TyreModel, LateralForceAtReferenceLoad) {
    const Wheel wheel;
    const ForceCase cases[] = {{0.0f, -217.0f}, {0.05f, 5267.0f}, {0.1f, 5670.0f}};
    for (const ForceCase& c : cases)
        EXPECT_NEAR(wheel.CalcLateralForce(4000.0f, c.input), c.expected, 2.0f)
            << "angle " << c.input;
}

TEST(TyreModel, UnitCurvesUseTheLongitudinalShapeScaledByThePeaks) {
    Wheel wheel;
    wheel.maxSlip = 0.2f;
    wheel.maxAngle = 0.5f;
    EXPECT_FLOAT_EQ(wheel.CalcLongitudinalForceUnit(3000.0f, 0.5f),
                    wheel.CalcLongitudinalForce(3000.0f, 0.1f));
    // The lateral unit curve is the longitudinal formula, not the lateral one.
    EXPECT_FLOAT_EQ(wheel.CalcLateralForceUnit(3000.0f, 0.1f),
                    wheel.CalcLongitudinalForce(3000.0f, 0.05f));
}

TEST(TyreModel, PeakSearchStopsWhereTheForceNoLongerRises) {
    Wheel wheel;
    wheel.InitSlipMaxima();
    ASSERT_GT(wheel.maxSlip, 0.0f);
    ASSERT_GT(wheel.maxAngle, 0.0f);
    // The curves of the default coefficients rise without a true peak, so the search runs
    // until single precision stops telling neighbouring forces apart.
    EXPECT_GT(wheel.CalcLongitudinalForce(4000.0f, wheel.maxSlip),
              wheel.CalcLongitudinalForce(4000.0f, wheel.maxSlip - 0.001f));
    EXPECT_GE(wheel.CalcLongitudinalForce(4000.0f, wheel.maxSlip),
              wheel.CalcLongitudinalForce(4000.0f, wheel.maxSlip + 0.001f));
    EXPECT_GT(wheel.CalcLateralForce(4000.0f, wheel.maxAngle),
              wheel.CalcLateralForce(4000.0f, wheel.maxAngle - 0.001f));
    EXPECT_GE(wheel.CalcLateralForce(4000.0f, wheel.maxAngle),
              wheel.CalcLateralForce(4000.0f, wheel.maxAngle + 0.001f));
}

TEST(TyreModel, PeakSearchFindsARealPeak) {
    // A shape factor above 1 gives the curve a true maximum; the search lands on it.
    Wheel wheel;
    wheel.b = {1.65f, -60.0f, 1588.0f, 0.0f, 229.0f, 0.0f, 0.0f, 0.0f, -10.0f, 0.0f, 0.0f};
    wheel.a = {1.3f, -60.0f,     1688.0f,   4140.0f, 6.026f, 0.0f, -0.3589f, 1.0f,
               0.0f, -0.006111f, -0.03244f, 0.0f,    0.0f,   0.0f, 0.0f};
    wheel.InitSlipMaxima();
    float best = 0.0f, bestSlip = 0.0f;
    for (int i = 1; i < 2000; ++i) {
        const float f = wheel.CalcLongitudinalForce(4000.0f, i * 0.001f);
        if (f > best) best = f, bestSlip = i * 0.001f;
    }
    EXPECT_NEAR(wheel.maxSlip, bestSlip, 0.0015f);
    EXPECT_GT(wheel.maxAngle, 0.01f);
    EXPECT_LT(wheel.maxAngle, 0.5f);
}

TEST(TyreModel, NoPositiveForceMeansNoPeak) {
    Wheel wheel;
    wheel.b[4] = -229.0f;  // the curve points the wrong way
    wheel.InitSlipMaxima();
    EXPECT_EQ(wheel.maxSlip, 0.0f);
    // Without a peak to normalise by, the longitudinal share is nil, not a division by zero.
    wheel.maxAngle = 0.3f;
    wheel.groundNormal = {0, 1, 0};
    const Vec3 f = wheel.CombinedForce(4000.0f, 0.1f, 0.05f);
    EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.z));
    EXPECT_FLOAT_EQ(f.z, 0.0f);
}

TEST(TyreModel, ShortCoefficientListsGiveNoForce) {
    Wheel wheel;
    wheel.a.resize(10);
    wheel.b.resize(5);
    EXPECT_EQ(wheel.CalcLateralForce(4000.0f, 0.1f), 0.0f);
    EXPECT_EQ(wheel.CalcLongitudinalForce(4000.0f, 0.1f), 0.0f);
}

TEST(TyreModel, CombinedForceDirections) {
    Wheel wheel;
    wheel.InitSlipMaxima();
    wheel.groundNormal = {0, 1, 0};
    // Pure slip pushes forward along the ground, a pure slip angle sideways.
    const Vec3 drive = wheel.CombinedForce(4000.0f, 0.05f, 0.0f);
    EXPECT_NEAR(drive.z, wheel.CalcLongitudinalForce(4000.0f, 0.05f), 1.0f);
    EXPECT_NEAR(drive.x, 0.0f, 1e-3f);
    const Vec3 corner = wheel.CombinedForce(4000.0f, 0.0f, -0.05f);
    EXPECT_LT(corner.x, -1000.0f);
    EXPECT_NEAR(corner.z, 0.0f, 1e-3f);
    EXPECT_EQ(wheel.CombinedForce(4000.0f, 0.0f, 0.0f), Vec3(0.0f));
    // A locked wheel slides: the force opposes the direction of travel.
    wheel.localVelo = {3.0f, 0.0f, 4.0f};
    const Vec3 locked = wheel.CombinedForce(4000.0f, -1.0f, -0.2f);
    EXPECT_LT(locked.x, 0.0f);
    EXPECT_LT(locked.z, 0.0f);
    EXPECT_NEAR(locked.x / locked.z, 0.75f, 1e-4f);
}

TEST(TyreModel, SlipRatioFadesOutBelowEightMetresPerSecond) {
    Wheel wheel;
    wheel.forward = {0, 0, 1};
    wheel.radius = 0.5f;
    struct Case {
        float roadSpeed, spin, expected;
    };
    const Case cases[] = {
        {0.0f, 10.0f, 0.0f},        // standing still: exactly zero
        {10.0f, 22.0f, 0.1f},       // above 8 m/s: the plain ratio
        {4.0f, 8.8f, 0.5f * 0.1f},  // half speed of the fade: half the ratio
        {-10.0f, -22.0f, -0.1f},    // rolling backwards
    };
    for (const Case& c : cases) {
        wheel.wheelVelo = {0, 0, c.roadSpeed};
        wheel.angularVelocity = c.spin;
        EXPECT_NEAR(wheel.SlipRatio(), c.expected, 1e-5f) << c.roadSpeed;
    }
}

TEST(TyreModel, SlipAngleFadesOutQuadraticallyBelowTwoMetresPerSecond) {
    Wheel wheel;
    wheel.localVelo = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(wheel.SlipAngle(), 0.0f);
    const float angle = std::asin(0.6f);
    wheel.localVelo = {3.0f, 0.0f, 4.0f};  // 5 m/s, sliding right
    EXPECT_NEAR(wheel.SlipAngle(), -angle, 1e-5f);
    wheel.localVelo = {0.6f, 0.0f, 0.8f};  // 1 m/s: damp 0.5, squared
    EXPECT_NEAR(wheel.SlipAngle(), -0.25f * angle, 1e-5f);
}

TEST(TyreModel, SubStepsShrinkWithSpin) {
    const struct {
        float spin;
        int steps;
    } cases[] = {{0.0f, 10}, {5.0f, 9},  {-5.0f, 9}, {10.0f, 9},  {15.0f, 8},
                 {79.0f, 2}, {85.0f, 1}, {95.0f, 1}, {500.0f, 1}, {-200.0f, 1}};
    for (const auto& c : cases) EXPECT_EQ(Wheel::SubSteps(c.spin), c.steps) << c.spin;
}

TEST(TyreModel, FrictionNeverReversesTheSpin) {
    const struct {
        float spin, delta, expected;
    } cases[] = {{10.0f, 3.0f, 7.0f}, {-10.0f, 3.0f, -7.0f}, {2.0f, 3.0f, 0.0f},
                 {-2.0f, 3.0f, 0.0f}, {3.0f, 3.0f, 0.0f},    {0.0f, 1.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(Wheel::ApplyFriction(c.spin, c.delta), c.expected) << c.spin << " " << c.delta;
}

}  // namespace
