/*
 * Pins down the conventions of the math helpers with tables of inputs and expected results: how
 * angles blend and wrap, the order in which Euler angles apply, and how values round, clamp and
 * fold. Angles are in degrees, with +Z as forward and +Y as up.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"

namespace {

TEST(Math, BlendAngleTakesTheShorterWayRound) {
    struct Case {
        float a, b, t, expected;
    };
    const Case cases[] = {
        {350, 10, 0.5f, 360},                       // across 0/360 upwards; may leave 0..360
        {10, 350, 0.5f, 0},                         // across 0/360 downwards
        {0, 90, 0.5f, 45},    {0, 270, 1.0f, -90},  // the shorter way is down
        {0, 90, 2.0f, 90},                          // t clamps to 1
        {0, 90, -1.0f, 0},                          // and to 0
        {720, 10, 1.0f, 730},                       // the difference is taken modulo 360
        {0, 180, 1.0f, 180},
    };
    // The signed difference is reduced to at most half a turn and added to a: 720 to 10 differs by
    // 10 modulo 360, so the result is 730 and not 10. A tie of 180 goes upwards.
    for (const Case& c : cases) {
        EXPECT_NEAR(math::BlendAngle(c.a, c.b, c.t), c.expected, 1e-3f)
            << c.a << " -> " << c.b << " by " << c.t;
    }
}

TEST(Math, EulerAnglesRoundTripAndReadBackInZeroTo360) {
    const Vec3 cases[] = {
        {0, 0, 0},     {10, 20, 30}, {350, 270, 5}, {80, 190, 300},
        {300, 45, 90}, {0, 359, 0},  {271, 1, 2},
    };
    for (const Vec3& e : cases) {
        const Vec3 back = math::ToEuler(math::FromEuler(e));
        const Quat q1 = math::FromEuler(e);
        const Quat q2 = math::FromEuler(back);
        // Compares the rotations rather than the angles, since different Euler triples can
        // describe the same rotation.
        EXPECT_LT(math::Angle(q1, q2), 0.01f) << e.x << "," << e.y << "," << e.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    // Negative angles read back in 0..360.
    EXPECT_NEAR(math::ToEuler(math::FromEuler({0, -90, 0})).y, 270.0f, 1e-3f);
    // Roll applies first, then pitch, then yaw.
    const Quat q = math::FromEuler({90, 90, 0});
    const Vec3 f = q * Vec3(0, 0, 1);
    EXPECT_NEAR(f.y, -1.0f, 1e-5f);  // pitch 90 points forward straight down, whatever the yaw
    const Vec3 up = math::FromEuler({0, 90, 90}) * Vec3(0, 1, 0);
    EXPECT_NEAR(up.z, 1.0f, 1e-5f);  // rolled towards -X, then yawed to +Z
}

TEST(Math, RoundingRules) {
    struct Case {
        float v;
        int rounded, truncated;
    };
    // Rounding sends halves to the even neighbour (2.5 to 2, 3.5 to 4); truncation drops the
    // fraction towards zero, so -1.9 gives -1.
    const Case cases[] = {
        {2.5f, 2, 2},  {3.5f, 4, 3},  {-2.5f, -2, -2}, {-3.5f, -4, -3}, {0.5f, 0, 0},
        {1.49f, 1, 1}, {1.51f, 2, 1}, {-1.9f, -2, -1}, {1.9f, 2, 1},    {179.5f, 180, 179},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(math::RoundToInt(c.v), c.rounded) << c.v;
        EXPECT_EQ(math::TruncateToInt(c.v), c.truncated) << c.v;
    }
}

TEST(Math, TriangleWave) {
    struct Case {
        float t, length, expected;
    };
    // The wave climbs from 0 to length and falls back, repeating every 2 * length: t 3 with length
    // 2 is one past the peak, so 1. Negative t continues the same pattern.
    const Case cases[] = {
        {0, 1, 0}, {0.5f, 1, 0.5f},   {1, 1, 1}, {1.5f, 1, 0.5f},
        {2, 1, 0}, {2.25f, 1, 0.25f}, {3, 2, 1}, {-0.5f, 1, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(math::Tri(c.t, c.length), c.expected, 1e-5f) << c.t;
    }
}

TEST(Math, ClampLerpSign) {
    EXPECT_EQ(math::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(math::Clamp01(-0.1f), 0.0f);
    EXPECT_EQ(math::Lerp(0.0f, 10.0f, 0.25f), 2.5f);
    // Lerp clamps its factor, so 3.0 ends at the upper value instead of overshooting.
    EXPECT_EQ(math::Lerp(0.0f, 10.0f, 3.0f), 10.0f);
    // Zero counts as positive; Sign does not return 0 for it.
    EXPECT_EQ(math::Sign(0.0f), 1.0f);
    EXPECT_EQ(math::Sign(-0.001f), -1.0f);
}

TEST(Math, LookRotationFacesTheDirectionWithWorldUp) {
    const Quat q = math::LookRotation({1, 0, 0});
    const Vec3 f = q * Vec3(0, 0, 1);
    const Vec3 u = q * Vec3(0, 1, 0);
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(u.y, 1.0f, 1e-5f);
    EXPECT_NEAR(math::ToEuler(q).y, 90.0f, 1e-3f);
    // Quat takes w first, so this is the identity, and halfway to a 90 degree yaw is 45.
    const Quat half = math::Slerp(Quat(1, 0, 0, 0), q, 0.5f);
    EXPECT_NEAR(math::ToEuler(half).y, 45.0f, 1e-3f);
}

}  // namespace
