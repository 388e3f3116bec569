#pragma once
// A perspective camera looking along its object's forward (+Z) axis. Of several
// cameras the enabled one with the highest depth renders the scene.

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"
#include "platform/math/Math.h"

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};  ///< unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
public:
    float fieldOfView = 60.0f;     ///< degrees, vertical
    float nearClipPlane = 0.3f;    ///< m
    float farClipPlane = 1000.0f;  ///< m
    float depth = 0.0f;            ///< of the enabled cameras, the highest depth renders

    /// The enabled camera with the highest depth in the running scene (the first in scene
    /// order on a tie), or null.
    static Camera* main();

    /// Width over height of the screen.
    float aspect() const;
    /// Ray from the camera through a screen point in pixels (origin bottom-left).
    Ray ScreenPointToRay(Vec2 screenPx) const;
    /// Screen point of a world point: x, y in pixels (origin bottom-left), z the distance
    /// in metres in front of the camera (negative behind it).
    Vec3 WorldToScreenPoint(const Vec3& world) const;

    /// World to camera, in OpenGL's eye convention (looking down -Z).
    Mat4 viewMatrix() const;
    /// Camera to clip space (OpenGL's -1..1 depth range).
    Mat4 projectionMatrix() const;

    static void Describe(TypeInfo& t);
};
