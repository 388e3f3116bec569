/*
 * A timer runs while the car's up axis is too low and triggers one reset when it reaches the
 * limit. The references are looked up once in OnStart, and a missing car or ArabaYenile makes each
 * frame return early.
 */
#include "traffic/DevrilmeKontrol.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Rigidbody.h"
#include "profile/PlayerCar.h"
#include "traffic/ArabaYenile.h"

KORAVEN_COMPONENT(DevrilmeKontrol);

void DevrilmeKontrol::Describe(TypeInfo& t) {
    t.Field("Sure", &DevrilmeKontrol::Sure);
    t.Field("DikEsik", &DevrilmeKontrol::DikEsik);
    t.Field("Gecen", &DevrilmeKontrol::Gecen);
    t.Field("ArabaNesnesi", &DevrilmeKontrol::ArabaNesnesi);
}

void DevrilmeKontrol::OnStart() {
    if (!ArabaNesnesi) ArabaNesnesi = scene().Find(profile::PlayerCarName());
    if (GameObject* car = ArabaNesnesi.get()) body_ = car->GetComponent<Rigidbody>();
    yenile_ = GetComponent<ArabaYenile>();
}

void DevrilmeKontrol::OnFrame() {
    GameObject* car = ArabaNesnesi.get();
    ArabaYenile* yenile = yenile_.get();
    if (!car || !yenile) return;
    // This is the cosine of the tilt: 1 on level wheels, 0 on its side and -1 on its roof.
    const float upright = car->transform().up().y;
    // NaN counts as tipped over: a broken state is reset like a rolled car.
    if (upright > DikEsik) {
        // One upright frame restarts the count, so separate short tips do not add up.
        Gecen = 0.0f;
        return;
    }
    Gecen += Time::deltaTime();
    if (Gecen < Sure) return;
    // Cleared before the reset, so another one needs a full Sure seconds again.
    Gecen = 0.0f;
    yenile->Yenile();
    // Yenile() clears only the linear velocity.
    if (Rigidbody* body = body_.get()) body->SetAngularVelocity(Vec3(0.0f));
    Log::Line("Araba devrildi: yola konuldu");
}
