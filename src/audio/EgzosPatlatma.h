#pragma once
// Exhaust backfire: lifting off the gas at high engine speed gives a bang and a burst of
// flames from the exhaust. The gas pedal calls Patlat() when it is released.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class AudioSource;
class ParticleSystem;

class EgzosPatlatma final : public Component {
public:
    Ref<GameObject> ArabaNesnesi;                        ///< the car whose engine speed counts
    Ref<AudioSource> EgzosPatlatmaEfekti;                ///< the bang
    std::vector<Ref<ParticleSystem>> EgzosPatlatmaAteş;  ///< exhaust flames
    float EnDüşükPatlatmaDevri = 5000.0f;                ///< rpm, a backfire needs more than this

    /// Backfires when the engine turns faster than EnDüşükPatlatmaDevri.
    void Patlat();

    static void Describe(TypeInfo& t);
    void OnStart() override;
};
