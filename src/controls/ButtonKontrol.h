#pragma once
// One hold-to-act button of the driving screen. ButonAdı says which control it is:
// "SagYon" and "SolYon" steer right and left, "ElFreni" holds the handbrake,
// "FrenPedalı" brakes (and, in reverse, drives) and "GazPedalı" holds the gas. A press
// sets the car's input, every drag on the button sets it again, a release clears it;
// releasing one steering button while the other is held steers the held way.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class CarController;

class ButtonKontrol final : public Component,
                            public IPointerDownHandler,
                            public IPointerUpHandler,
                            public IDragHandler {
public:
    Ref<GameObject> ArabaNesnesi;  ///< the player car, found by the profile's car name
    std::string ButonAdı;          ///< which control: "SagYon", "SolYon", "ElFreni", ...

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnDisable() override;

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

private:
    void Bas();
    void Birak();
    CarController* Controller() const;
    /// The steering of the steering buttons still held for this car: 1, -1 or 0.
    float HeldSteering() const;

    /// Pointers holding the button, so a button hidden under a finger lets go.
    std::vector<int> pointers_;
};
