#pragma once
// The playground's driver seat: of its physics-wheel cars only the chosen one listens to
// the input axes; the others have their driving scripts switched off and their wheels
// braked, so they hold still. Tab (or the on-screen button) moves to the next car, the
// number keys 1-9 pick one directly, and a camera follows the chosen car from behind.
// A car on the game's own wheel model (the player's car) may take a seat too: its controller
// listens to the keys only while it is chosen, and parked its brakes are held. Cars of the
// list that are hidden when the scene starts (the player's unfitted cars) take no seat.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class GameObject;
class Text;
class Transform;

class FizikArabaSecici final : public Component {
public:
    static constexpr float kHoldBrake = 5000.0f;  ///< N·m on every wheel of a parked car

    std::vector<Ref<GameObject>> Arabalar;  ///< the cars, in choosing order
    int Secili = 0;                         ///< index of the car the axes drive
    Ref<Transform> Kamera;                  ///< optional follow camera
    float KameraMesafesi = 9.0f;            ///< m behind the chosen car
    float KameraYuksekligi = 3.5f;          ///< m above it
    Ref<Text> AdYazisi;                     ///< optional label showing the chosen car's name

    /// Makes car `index` the driven one (out-of-range indices are ignored).
    void Sec(int index);
    void Sonraki();

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;

private:
    void Apply();
};

/// An on-screen button that moves the playground's driver seat to the next car.
class FizikArabaDegistir final : public Component, public IPointerDownHandler {
public:
    Ref<FizikArabaSecici> Secici;

    static void Describe(TypeInfo& t);
    void OnPointerDown(const PointerEventData& data) override;
};
