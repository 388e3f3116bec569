#pragma once
// Position, rotation and scale of a scene object, relative to its parent.

#include <cstdint>

#include "platform/core/Ref.h"
#include "platform/math/Math.h"

class GameObject;

enum class Space { Self, World };

class Transform final : public Tracked {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }
    /// The parent's transform, or null at the root.
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    /// Puts back a local position and rotation read earlier, exactly as read (the rotation
    /// is not normalised again), for code that borrows an object for a moment and must
    /// leave it bit for bit as it was.
    void RestoreLocalPose(const Vec3& position, const Quat& rotation);
    /// Local Euler angles in degrees, each read back in 0..360.
    Vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::FromEuler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    /// World Euler angles in degrees, each read back in 0..360.
    Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(math::FromEuler(degrees)); }
    /// World scale, ignoring rotation of skewed parents.
    Vec3 lossyScale() const;
    /// Sets world position and rotation together (one change for the physics sync).
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * math::kForward; }
    Vec3 up() const { return rotation() * math::kUp; }
    Vec3 right() const { return rotation() * math::kRight; }

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    /// Local point to world point (position, rotation and scale).
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    /// Local direction to world direction (rotation only).
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const;
    /// Local vector to world vector (rotation and scale).
    Vec3 TransformVector(const Vec3& v) const;
    Vec3 InverseTransformVector(const Vec3& v) const;

    void Translate(const Vec3& delta, Space space = Space::Self);
    /// Rotates by Euler angles (degrees) about local or world axes.
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    /// Rotates about `axis` (world) through `point` (world), moving the position too.
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    /// Turns forward towards `target` with up as close to `worldUp` as possible.
    void LookAt(const Vec3& target, const Vec3& worldUp = math::kUp);

    /// Grows on every change of this transform's local pose (not its parents').
    std::uint32_t changeCount() const { return changeCount_; }

private:
    GameObject* owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
    std::uint32_t changeCount_ = 0;
};
