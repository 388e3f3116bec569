#pragma once
// The follow button of the driving screen. One finger in the middle of the screen stops
// the chase camera swinging back behind the car, and only a second finger brings that
// back, which players rarely find. While auto-follow is off this small button near the
// top of the screen shows, and a press turns auto-follow on again for the chase camera
// and its auto-zoom orbit alike. Hidden, it draws nothing and takes no touches.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class ArabaKameraKontrol;
class OtoZoom;

class TakipDugmesi final : public Component, public IPointerDownHandler {
public:
    /// The chase camera whose auto-follow the button shows and restores; empty: the
    /// chase camera of the scene, found at start.
    Ref<GameObject> Kamera;

    /// Turns auto-follow on again (same as a press).
    void TakipEt();
    /// Whether the button shows now: the chase camera is in view and not following.
    bool Gorunur() const { return shown_; }

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;
    void OnPointerDown(const PointerEventData& data) override;

private:
    void Show(bool shown);

    Ref<ArabaKameraKontrol> chase_;
    std::vector<Ref<OtoZoom>> orbits_;
    bool shown_ = true;
};
