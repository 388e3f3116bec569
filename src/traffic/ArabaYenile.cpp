/*
 * A reset is a single pass: look up the car, record its pose, scan the child points for the
 * nearest, then move the car and clear what the jump made stale. The public fields keep the
 * results of the last reset, and each one is overwritten before it is used. Only linear velocity
 * is cleared here, so callers that also want the spin stopped do that after Yenile() returns.
 */
#include "traffic/ArabaYenile.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Rigidbody.h"
#include "profile/PlayerCar.h"
#include "vehicle/Wheel.h"

KORAVEN_COMPONENT(ArabaYenile);

void ArabaYenile::Describe(TypeInfo& t) {
    t.Field("ArabaNesnesi", &ArabaYenile::ArabaNesnesi);
    t.Field("SimdikiPozisyon", &ArabaYenile::SimdikiPozisyon);
    t.Field("SimdikiRotasyon", &ArabaYenile::SimdikiRotasyon);
    t.Field("YolNoktaları", &ArabaYenile::YolNoktaları);
    t.Field("EnYakınMesafe", &ArabaYenile::EnYakınMesafe);
    t.Field("EnYakınYolNoktası", &ArabaYenile::EnYakınYolNoktası);
    t.Field("LastPos", &ArabaYenile::LastPos);
}

Quat ArabaYenile::UprightHeading(const Quat& q) {
    // Keeping only the rotation about the vertical axis sets a tilted car on its wheels.
    const float length = std::sqrt(q.y * q.y + q.w * q.w);
    // Dividing by the length makes a unit quaternion again. A car yawed 90 degrees and rolled 90
    // has w = y = 0.5 and length 0.707, which gives (0.707, 0, 0.707, 0), the plain 90 degree yaw.
    if (length > 1e-6f && std::isfinite(length))
        return Quat(q.w / length, 0.0f, q.y / length, 0.0f);
    // Upside down exactly, the vertical part is gone: take the heading from the nose.
    const Vec3 nose = q * math::kForward;
    // A NaN rotation fails the length test above and ends here as the identity, so it never
    // reaches the transform.
    if (!std::isfinite(nose.x) || !std::isfinite(nose.z) || (nose.x == 0.0f && nose.z == 0.0f))
        return Quat(1, 0, 0, 0);
    const float yaw = std::atan2(nose.x, nose.z);
    return Quat(std::cos(yaw * 0.5f), 0.0f, std::sin(yaw * 0.5f), 0.0f);
}

void ArabaYenile::Yenile() {
    ArabaNesnesi = scene().Find(profile::PlayerCarName());
    GameObject* car = ArabaNesnesi.get();
    if (!car) return;
    Transform& t = car->transform();
    SimdikiPozisyon = t.position();
    SimdikiRotasyon = t.rotation();

    YolNoktaları = &transform();
    // The search starts afresh on each call. The comparison below is strict, so of two equally
    // near points the earlier child wins.
    EnYakınMesafe = 1000.0f;
    EnYakınYolNoktası = nullptr;
    Vec3 target(0.0f);
    for (const auto& child : gameObject().children()) {
        const Vec3 point = child->transform().position();
        const float d = math::Length(SimdikiPozisyon - point);
        if (d < EnYakınMesafe) {
            EnYakınMesafe = d;
            EnYakınYolNoktası = &child->transform();
            target = point;
        }
    }

    // The heading comes from the rotation recorded before the move.
    t.SetPositionAndRotation(target + Vec3(0.0f, 1.5f, 0.0f), UprightHeading(SimdikiRotasyon));
    if (Rigidbody* body = car->GetComponent<Rigidbody>()) body->SetVelocity(Vec3(0.0f));
    // The wheels jumped: their next marks start new strips instead of joining the old ones.
    for (Wheel* w : car->GetComponentsInChildren<Wheel>(true)) w->lastSkid = -1;
}
