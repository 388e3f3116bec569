#pragma once
// Vectors, rotations and the game's numeric conventions.
//
// World axes: +X right, +Y up, +Z forward. Positive yaw turns +Z towards +X
// (a right turn seen from above), positive pitch tips +Z down towards -Y and
// positive roll turns +Y towards -X. Angles at the game's surface are degrees.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <cstdint>

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kForward{0, 0, 1};

inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
/// Linear blend with t clamped to 0..1.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
/// Sign that treats zero as positive: 1 for v >= 0, otherwise -1.
inline float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

/// Whole number nearest to v; halves go to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
float RoundHalfEven(float v);
int RoundToInt(float v);
/// Conversion to a whole number that drops the fraction (1.9 -> 1, -1.9 -> -1).
int TruncateToInt(float v);

/// v wrapped into 0..length (the result has the sign of length).
float Repeat(float v, float length);
/// Triangle wave: rises from 0 to length as t goes 0..length, falls back by 2*length, repeats.
float Tri(float t, float length);
/// Same as Tri; the name the angle and blink maths often use.
inline float PingPong(float t, float length) {
    return Tri(t, length);
}

/// Signed difference b - a brought into -180..180 degrees.
float DeltaAngle(float a, float b);
/// Moves a towards b by the fraction t (clamped to 0..1) the shorter way round; may leave 0..360.
float BlendAngle(float a, float b, float t);

/// Rotation from Euler angles in degrees (x pitch, y yaw, z roll): roll first, then pitch,
/// then yaw.
Quat FromEuler(const Vec3& eulerDegrees);
/// Euler angles in degrees of a rotation, each in 0..360, such that FromEuler gives it back.
Vec3 ToEuler(const Quat& q);
/// Rotation that turns +Z to face `forward`, with +Y as close to `up` as it can be.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
/// Rotation of `degrees` about `axis` (need not be unit length).
Quat AngleAxis(float degrees, const Vec3& axis);
/// Spherical blend of two rotations, t clamped to 0..1.
Quat Slerp(const Quat& a, const Quat& b, float t);
/// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);

inline float Length(const Vec3& v) {
    return glm::length(v);
}
inline float Distance(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}
inline float Dot(const Vec3& a, const Vec3& b) {
    return glm::dot(a, b);
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return glm::cross(a, b);
}
/// Unit vector along v, or zero for a (near) zero vector.
Vec3 Normalize(const Vec3& v);

/// An axis-aligned box by its middle and half sizes.
struct Box {
    Vec3 centre{0.0f};
    Vec3 half{0.0f};
};
/// The axis-aligned box round the local box [lo, hi] as `model` places it: never smaller
/// than the turned box itself.
inline Box BoxAround(const Mat4& model, const Vec3& lo, const Vec3& hi) {
    const Vec3 half = (hi - lo) * 0.5f;
    const Mat3 turn(model);
    return {Vec3(model * Vec4((lo + hi) * 0.5f, 1.0f)),
            glm::abs(turn[0]) * half.x + glm::abs(turn[1]) * half.y + glm::abs(turn[2]) * half.z};
}

}  // namespace math
