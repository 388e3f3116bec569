#pragma once
// Helps a driver catch a spinning car: while the steered wheels point against the slide
// (counter-steering), their grip is lowered in proportion to the yaw rate, so the front
// does not bite hard and snap the car the other way. Otherwise they keep the grip they
// had at start. While present it owns the front wheels' grip.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Rigidbody;
class Wheel;

class TractionHelper final : public Component {
public:
    std::vector<Ref<Wheel>> front;    ///< the steered wheels
    float compensationFactor = 0.1f;  ///< grip reduction per rad/s of yaw rate
    float oldGrip = 0.0f;             ///< the front wheels' grip at start
    float angle = 0.0f;               ///< rad, last drift angle (heading to direction of travel)
    float angularVelo = 0.0f;         ///< rad/s, last yaw rate

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;

private:
    Ref<Rigidbody> body_;
};
