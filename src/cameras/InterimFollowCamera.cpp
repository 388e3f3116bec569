/*
 * Eases the camera towards a place behind and above the target, using a separately smoothed
 * heading. Snap and the per-frame update share one path: OnLateFrame does the placing, and placed_
 * decides whether it eases or jumps. Without a target nothing moves, and the name is looked up
 * again at each call until it is found.
 */
#include "cameras/InterimFollowCamera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(InterimFollowCamera);

namespace {
/// Yaw in degrees of a direction seen from above (0 along +Z, 90 along +X).
float Yaw(const Vec3& dir) {
    // x goes first because the angle is measured from +Z: direction (1, 0, 0) gives 90.
    return std::atan2(dir.x, dir.z) * math::kRad2Deg;
}
}  // namespace

Transform* InterimFollowCamera::FindTarget() {
    if (!target && !targetName.empty())
        if (GameObject* go = scene().Find(targetName)) target = &go->transform();
    return target.get();
}

void InterimFollowCamera::OnStart() {
    Snap();
}

void InterimFollowCamera::Snap() {
    Transform* t = FindTarget();
    if (!t) return;
    heading_ = Yaw(t->forward());
    // Cleared so that the call below takes the wanted position and a full heading blend instead of
    // easing from the old place.
    placed_ = false;
    OnLateFrame();
}

void InterimFollowCamera::OnLateFrame() {
    Transform* t = FindTarget();
    if (!t) return;
    const float dt = Time::deltaTime();
    const Vec3 forward = t->forward();
    // A car on its nose or tail has no useful heading; keep the last one.
    if (forward.x * forward.x + forward.z * forward.z > 0.01f)
        heading_ = math::BlendAngle(heading_, Yaw(forward), placed_ ? headingDamping * dt : 1.0f);
    const float yaw = heading_ * math::kDeg2Rad;
    const Vec3 back(-std::sin(yaw), 0.0f, -std::cos(yaw));
    // For a target at the origin with heading 0 and the default settings, this is (0, 2.5, -7).
    const Vec3 wanted = t->position() + back * distance + Vec3(0.0f, height, 0.0f);
    Transform& self = transform();
    const Vec3 pos = placed_ ? math::Lerp(self.position(), wanted, positionDamping * dt) : wanted;
    self.SetPosition(pos);
    // Subtracting `back` goes forward, so the view aims at a point lookAhead in front of the
    // target.
    self.LookAt(t->position() - back * lookAhead);
    placed_ = true;
}

void InterimFollowCamera::Describe(TypeInfo& t) {
    t.Field("target", &InterimFollowCamera::target);
    t.Field("targetName", &InterimFollowCamera::targetName);
    t.Field("distance", &InterimFollowCamera::distance);
    t.Field("height", &InterimFollowCamera::height);
    t.Field("lookAhead", &InterimFollowCamera::lookAhead);
    t.Field("positionDamping", &InterimFollowCamera::positionDamping);
    t.Field("headingDamping", &InterimFollowCamera::headingDamping);
}
