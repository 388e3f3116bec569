/*
 * Rebuilds this object's pose each frame from the physics wheel's mount, a ground ray and the
 * steer angle, then may spawn a skid object. Only the spin angle carries over from frame to frame.
 */
#include "traffic/Teker_Hizalama_QXT.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/PrefabField.h"

KORAVEN_COMPONENT(Teker_Hizalama_QXT);

void Teker_Hizalama_QXT::Describe(TypeInfo& t) {
    t.Field("Sorumlu_Collider", &Teker_Hizalama_QXT::Sorumlu_Collider);
    t.Field("Kayma_Prefab", &Teker_Hizalama_QXT::Kayma_Prefab);
    t.Field("Rotasyon_Degeri", &Teker_Hizalama_QXT::Rotasyon_Degeri);
}

void Teker_Hizalama_QXT::OnFrame() {
    WheelCollider* wheel = Sorumlu_Collider.get();
    if (!wheel) return;
    const Transform& mount = wheel->transform();
    const Vec3 origin = mount.TransformPoint(wheel->center);
    const Vec3 up = mount.up();
    // The model sits a radius above the ground under the centre, or hangs fully extended.
    RaycastHit ground;
    Vec3 position = origin - up * wheel->suspensionDistance;
    // The ray ends where the tyre's bottom is at full drop. With a drop of 0.2 and a radius of 0.3
    // it is 0.5 long, and a hit at 0.4 puts the model 0.1 below the origin.
    if (Physics::Raycast(origin, -up, ground, wheel->suspensionDistance + wheel->radius,
                         QueryTriggers::Ignore))
        position = ground.point + up * wheel->radius;
    // One rpm is 360 / 60 = 6 degrees per second, so 100 rpm over 0.02 s adds 12 degrees.
    Rotasyon_Degeri += wheel->rpm() * 6.0f * Time::deltaTime();
    // Spin and steering in the wheel's own axes.
    const Quat rotation =
        mount.rotation() * math::FromEuler(Vec3(Rotasyon_Degeri, wheel->steerAngle, 0.0f));
    transform().SetPositionAndRotation(position, rotation);

    WheelCollider::WheelHit hit;
    // GetGroundHit must succeed before the slip is read, and the absolute value counts slides to
    // either side.
    if (Kayma_Prefab && wheel->GetGroundHit(hit) && std::fabs(hit.sidewaysSlip) > kSkidSlip)
        scene().Instantiate(Kayma_Prefab, hit.point, Quat(1, 0, 0, 0));
}
