/*
 * Answers a call to Patlat() with a bang and a burst of flames if the car's drivetrain turns fast
 * enough. The flames are stopped at start, so they stay out until such a call.
 */
#include "audio/EgzosPatlatma.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/ParticleSystem.h"
#include "vehicle/Drivetrain.h"

KORAVEN_COMPONENT(EgzosPatlatma);

void EgzosPatlatma::Describe(TypeInfo& t) {
    t.Field("ArabaNesnesi", &EgzosPatlatma::ArabaNesnesi);
    t.Field("EgzosPatlatmaEfekti", &EgzosPatlatma::EgzosPatlatmaEfekti);
    t.Field("EgzosPatlatmaAteş", &EgzosPatlatma::EgzosPatlatmaAteş);
    t.Field("EnDüşükPatlatmaDevri", &EgzosPatlatma::EnDüşükPatlatmaDevri);
}

// The flames wait for the first backfire.
void EgzosPatlatma::OnStart() {
    for (const Ref<ParticleSystem>& flame : EgzosPatlatmaAteş)
        if (flame) flame->Stop();
}

void EgzosPatlatma::Patlat() {
    const Drivetrain* drivetrain =
        ArabaNesnesi ? ArabaNesnesi->GetComponent<Drivetrain>() : nullptr;
    // Written as a negated "greater than" so that a NaN rpm also ends here. With the default
    // limit, exactly 5000 rpm gives nothing.
    if (!drivetrain || !(drivetrain->rpm > EnDüşükPatlatmaDevri)) return;
    if (AudioSource* bang = EgzosPatlatmaEfekti.get()) bang->Play();
    for (const Ref<ParticleSystem>& flame : EgzosPatlatmaAteş)
        if (flame) flame->Play();
}
