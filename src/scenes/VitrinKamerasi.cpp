/*
 * Moves the camera on a circle round a target by advancing one angle and deriving the whole pose
 * from it. Place works from the target's current position each time, so the camera follows a
 * target that moves.
 */
#include "scenes/VitrinKamerasi.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(VitrinKamerasi);

void VitrinKamerasi::Describe(TypeInfo& t) {
    t.Field("Hedef", &VitrinKamerasi::Hedef);
    t.Field("Mesafe", &VitrinKamerasi::Mesafe);
    t.Field("Yukseklik", &VitrinKamerasi::Yukseklik);
    t.Field("Salinim", &VitrinKamerasi::Salinim);
    t.Field("KaymaHizi", &VitrinKamerasi::KaymaHizi);
    t.Field("Aci", &VitrinKamerasi::Aci);
    t.Field("BakisYuksekligi", &VitrinKamerasi::BakisYuksekligi);
}

void VitrinKamerasi::OnStart() {
    // Sets the pose before the first late frame, so the view does not start from wherever the
    // camera was left in the scene.
    Place();
}

void VitrinKamerasi::OnLateFrame() {
    // fmod keeps the sign, so with a negative drift Aci runs between 0 and -360, which sine and
    // cosine accept equally.
    Aci = std::fmod(Aci + KaymaHizi * Time::unscaledDeltaTime(), 360.0f);
    Place();
}

void VitrinKamerasi::Place() {
    if (!Hedef) return;
    const Vec3 centre = Hedef->transform().position();
    const float a = math::kDeg2Rad * Aci;
    // One slow rise and fall every 20 s of real time.
    const float bob = Salinim * std::sin(Time::unscaledTime() * 0.31f);
    // Angle 0 puts the camera on the target's +Z side, 90 on +X. With the defaults the height
    // swings between 1.4 and 2.4 m.
    const Vec3 at = centre + Vec3{std::sin(a) * Mesafe, Yukseklik + bob, std::cos(a) * Mesafe};
    transform().SetPosition(at);
    transform().LookAt(centre + Vec3{0.0f, BakisYuksekligi, 0.0f});
}
