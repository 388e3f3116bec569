/*
 * Wraps and blends angles, rounds numbers, and converts rotations between Euler angles and
 * quaternions. Angles go in and out in degrees and turn into radians only around the trigonometric
 * calls. FromEuler and ToEuler are a pair: the matrix terms ToEuler reads hold only for the
 * multiplication order FromEuler uses, so change both together.
 */
#include "platform/math/Math.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace math {

// Ties go to the even neighbour under the default rounding mode: 2.5 gives 2, 3.5 gives 4.
float RoundHalfEven(float v) {
    return std::nearbyint(v);
}

int RoundToInt(float v) {
    return static_cast<int>(RoundHalfEven(v));
}

int TruncateToInt(float v) {
    return static_cast<int>(v);
}

// Floor makes negatives wrap upwards: Repeat(-30, 360) is 330. Rounding can make a tiny negative v
// return length itself.
float Repeat(float v, float length) {
    return Clamp(v - std::floor(v / length) * length, 0.0f, length);
}

float Tri(float t, float length) {
    const float r = Repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}

// Shortest signed turn from a to b: 350 to 10 gives 20, and an exact half turn stays +180.
float DeltaAngle(float a, float b) {
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float BlendAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, Normalize(axis));
}

Quat FromEuler(const Vec3& e) {
    const Quat yaw = glm::angleAxis(e.y * kDeg2Rad, kUp);
    const Quat pitch = glm::angleAxis(e.x * kDeg2Rad, kRight);
    const Quat roll = glm::angleAxis(e.z * kDeg2Rad, kForward);
    return yaw * pitch * roll;
}

namespace {
float Wrap360(float degrees) {
    float w = std::fmod(degrees, 360.0f);
    if (w < 0.0f) w += 360.0f;
    // Adding 360 to a tiny negative can round to exactly 360, which must become 0.
    if (w >= 360.0f) w -= 360.0f;
    return w;
}
}  // namespace

Vec3 ToEuler(const Quat& q) {
    // For R = Ry * Rx * Rz: R[row1][col2] = -sin(pitch), R[row0][col2] = cos(pitch) sin(yaw),
    // R[row2][col2] = cos(pitch) cos(yaw), R[row1][col0] = cos(pitch) sin(roll),
    // R[row1][col1] = cos(pitch) cos(roll). glm indexes m[column][row].
    const Mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can push the sine just past 1, where asin would return NaN.
    const float sinPitch = Clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw;
    float roll;
    if (std::fabs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis, so roll is zero.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return {Wrap360(pitch * kRad2Deg), Wrap360(yaw * kRad2Deg), Wrap360(roll * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = Normalize(forward);
    if (glm::length(f) == 0.0f) return Quat(1, 0, 0, 0);
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Facing straight along `up`: any right axis will do; keep it stable.
        r = glm::cross(Vec3(0, 0, 1), f);
        if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    Mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return 2.0f * std::acos(Clamp(d, 0.0f, 1.0f)) * kRad2Deg;
}

Vec3 Normalize(const Vec3& v) {
    const float len = glm::length(v);
    // LookRotation relies on this exact zero to detect a missing direction.
    return len > 1e-5f ? v / len : Vec3(0.0f);
}

}  // namespace math
