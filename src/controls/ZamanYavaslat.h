#pragma once
// Slow motion on the player car. Every frame it sets the time scale: 0.4 while the car
// flies fast through the air after a jump, 0.5 while it drifts (with drift slow motion
// switched on), 1 otherwise, and shows the slow-motion visual while either holds. While
// drift slow motion is on, the drift decides alone: a fast jump without a drift stays at
// full speed.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/Physics.h"

class ZamanYavaslat final : public Component {
public:
    float AgirCekimYuksekligi = 1.0f;  ///< m, world height above which the car may be flying
    Ref<GameObject> Tekerlek;          ///< a wheel of the car: the ground probe starts there
    Ref<GameObject> YavaşlamaGörseli;  ///< the slow-motion visual, active while time is slowed
    Ref<GameObject> DriftSembol;  ///< "DriftIcon", whose image shows while drift points come in
    bool DriftYavaslatmaDurumu = true;  ///< drift slow motion switched on
    RaycastHit hit;                     ///< the last ground probe

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;

private:
    void Slow(float timeScale, bool slowed);
};
