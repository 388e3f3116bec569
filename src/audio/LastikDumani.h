#pragma once
// Tyre smoke: a smoke emitter on the wheel that puffs while the tyre slips faster than
// 10 m/s (a wheel in the air never smokes, its slip reads 0).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

class ParticleSystem;
class Wheel;

class LastikDumanı final : public Component {
public:
    Prefab wheelSlipAsphalt;                ///< the smoke template
    Ref<ParticleSystem> _wheelSlipAsphalt;  ///< this wheel's own smoke, made at start
    Ref<Wheel> Tekerlek;                    ///< the wheel whose slip makes the smoke

    /// Makes this wheel's smoke from the template, emission off, attached to the wheel.
    void SmokeInit();

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFixedStep() override;
};
