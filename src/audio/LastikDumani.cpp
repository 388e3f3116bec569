/*
 * Clones a smoke prefab under this object at start, then in each fixed step switches the clone's
 * emission by the slip speed of the referenced wheel. SmokeInit hands the particle system over in
 * _wheelSlipAsphalt; while that or the wheel is missing, the step does nothing.
 */
#include "audio/LastikDumani.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/PrefabField.h"
#include "vehicle/Wheel.h"

KORAVEN_COMPONENT(LastikDumanı);

namespace {
constexpr float kSmokeSlip = 10.0f;  ///< m/s of tyre slip above which the tyre smokes
}

void LastikDumanı::Describe(TypeInfo& t) {
    t.Field("wheelSlipAsphalt", &LastikDumanı::wheelSlipAsphalt);
    t.Field("_wheelSlipAsphalt", &LastikDumanı::_wheelSlipAsphalt);
    t.Field("Tekerlek", &LastikDumanı::Tekerlek);
}

void LastikDumanı::OnStart() {
    SmokeInit();
}

void LastikDumanı::SmokeInit() {
    if (!wheelSlipAsphalt) return;
    GameObject* smoke = scene().Instantiate(wheelSlipAsphalt, transform().position(),
                                            transform().rotation(), &gameObject());
    if (!smoke) return;
    // The clone is a child of this object, so a zero local position puts it on the object's
    // origin.
    smoke->transform().SetLocalPosition(Vec3{0.0f});
    ParticleSystem* particles = smoke->GetComponentInChildren<ParticleSystem>();
    if (!particles) return;
    // The system keeps playing with its emission off, so old puffs fade out naturally.
    if (!particles->isPlaying()) particles->Play();
    particles->SetEmission(false);
    _wheelSlipAsphalt = particles;
}

void LastikDumanı::OnFixedStep() {
    ParticleSystem* smoke = _wheelSlipAsphalt.get();
    const Wheel* wheel = Tekerlek.get();
    if (!smoke || !wheel) return;
    // Emission is touched on a change only: slip rising from 9 to 12 m/s switches it on once.
    if (wheel->slipVelo > kSmokeSlip) {
        if (!smoke->emissionEnabled()) smoke->SetEmission(true);
    } else if (smoke->emissionEnabled()) {
        smoke->SetEmission(false);
    }
}
