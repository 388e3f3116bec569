#pragma once
// The menu's start button: a press loads the track whose marker is active (track k is
// build index k) and keeps the loading indicator shown until the scene changes. The
// request is taken once; later presses change nothing.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class BaslaButon final : public Component, public IPointerDownHandler {
public:
    std::vector<Ref<GameObject>> Secenekler;  ///< track markers, in track order
    Ref<GameObject> YukleniyorNesnesi;        ///< loading indicator (its image is switched on)
    bool Tiklandi = false;                    ///< the button has been pressed
    bool loadScene = false;                   ///< the scene load has been started

    /// Same as a press, for binding to other controls.
    void Tiklandiginda();
    /// Loads the scene of a build index and waits until it is in place.
    Routine SahneCagir(int SahneSirasi);

    static void Describe(TypeInfo& t);
    void OnFrame() override;
    void OnPointerDown(const PointerEventData& data) override;
};
