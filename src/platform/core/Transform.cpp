/*
 * Stores each pose relative to the parent and works out world values on demand by walking up the
 * parent chain. No world value is cached, so moving a parent needs no update of its children.
 * World setters first convert into the parent's space, then store a local pose and raise the
 * change count.
 */
#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    ++changeCount_;
}

void Transform::SetLocalRotation(const Quat& q) {
    // Turning a vector by a quaternion that is not unit length would distort it, and repeated
    // products drift away from unit length.
    localRotation_ = glm::normalize(q);
    ++changeCount_;
}

void Transform::RestoreLocalPose(const Vec3& position, const Quat& rotation) {
    localPosition_ = position;
    localRotation_ = rotation;
    ++changeCount_;
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    ++changeCount_;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

// Multiplies scales axis by axis. With parent scale (2, 1, 1) and a child turned 90 degrees about
// z with scale (1, 3, 1) this gives (2, 3, 1), although the parent's stretch really falls on the
// child's y axis.
Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vec3& world) {
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quat& world) {
    const Transform* p = parent();
    // World rotation is parent * local, so the parent's inverse must go on the left.
    SetLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    const Transform* par = parent();
    // Writes the fields directly, because going through both setters would count two changes.
    localPosition_ = par ? par->InverseTransformPoint(p) : p;
    localRotation_ = glm::normalize(par ? glm::inverse(par->rotation()) * q : q);
    ++changeCount_;
}

Mat4 Transform::localToWorldMatrix() const {
    // Applies right to left: scale, then rotation, then translation, the same order as
    // TransformPoint.
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    const Transform* p = parent();
    return p ? p->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    Vec3 local = localPosition_ + localRotation_ * (localScale_ * p);
    const Transform* par = parent();
    return par ? par->TransformPoint(local) : local;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    const Transform* par = parent();
    // Undoes the outermost parent first, then this transform's steps in reverse order. No scale
    // component may be zero, as it is a divisor.
    const Vec3 inParent = par ? par->InverseTransformPoint(world) : world;
    return (glm::inverse(localRotation_) * (inParent - localPosition_)) / localScale_;
}

Vec3 Transform::InverseTransformDirection(const Vec3& d) const {
    return glm::inverse(rotation()) * d;
}

Vec3 Transform::TransformVector(const Vec3& v) const {
    Vec3 local = localRotation_ * (localScale_ * v);
    const Transform* par = parent();
    return par ? par->TransformVector(local) : local;
}

Vec3 Transform::InverseTransformVector(const Vec3& v) const {
    const Transform* par = parent();
    const Vec3 inParent = par ? par->InverseTransformVector(v) : v;
    return (glm::inverse(localRotation_) * inParent) / localScale_;
}

void Transform::Translate(const Vec3& delta, Space space) {
    if (space == Space::Self) {
        // TransformDirection leaves out scale, so the delta is a world distance along the object's
        // own axes.
        SetPosition(position() + TransformDirection(delta));
    } else {
        SetPosition(position() + delta);
    }
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
    const Quat q = math::FromEuler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
    const Quat q = math::AngleAxis(degrees, axis);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat q = math::AngleAxis(degrees, axis);
    // The offset from the point is turned and added back: half a turn about y through the origin
    // takes (1, 0, 0) to (-1, 0, 0).
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(math::LookRotation(dir, worldUp));
}
