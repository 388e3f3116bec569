#include "traffic/DusmeSiniri.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Rigidbody.h"
#include "profile/PlayerCar.h"
#include "traffic/ArabaYenile.h"

KORAVEN_COMPONENT(DusmeSiniri);

void DusmeSiniri::Describe(TypeInfo& t) {
    t.Field("AltSinir", &DusmeSiniri::AltSinir);
    t.Field("ArabaNesnesi", &DusmeSiniri::ArabaNesnesi);
}

void DusmeSiniri::OnStart() {
    if (!ArabaNesnesi) ArabaNesnesi = gameObject().scene().Find(profile::PlayerCarName());
    if (ArabaNesnesi) body_ = ArabaNesnesi->GetComponent<Rigidbody>();
    yenile_ = gameObject().scene().FindObjectOfType<ArabaYenile>();
}

// Checked every physics step, so a fast fall is caught before it gets far below the floor.
void DusmeSiniri::OnFixedStep() {
    if (!ArabaNesnesi || !body_) return;
    Transform& car = ArabaNesnesi->transform();
    if (car.position().y >= AltSinir) return;
    // A track with reset points puts the car back at the one nearest to where it fell.
    if (ArabaYenile* yenile = yenile_.get()) {
        yenile->Yenile();
        body_->SetAngularVelocity(Vec3(0.0f));
        Log::Line("Araba düştü: yola konuldu");
        return;
    }
    car.SetPositionAndRotation(transform().position(), transform().rotation());
    body_->SetVelocity(Vec3(0.0f));
    body_->SetAngularVelocity(Vec3(0.0f));
    Log::Line("Araba düştü: başlangıca konuldu");
}
