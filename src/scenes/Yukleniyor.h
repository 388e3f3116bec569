#pragma once
// The delayed start button: a press waits 3 seconds of game time (slowed by the time
// scale), then loads the track of the first active marker (track k is build index k).
// Its indicator blinks from the press on. Runs in the fixed physics step.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class Yükleniyor final : public Component, public IPointerDownHandler {
public:
    bool loadScene = false;                           ///< the loading routine has been started
    Ref<GameObject> YukleniyorNesnesi;                ///< loading indicator (blinks)
    bool Tiklandi = false;                            ///< the button has been pressed
    std::vector<Ref<GameObject>> PistAktifNesneleri;  ///< track markers, in track order

    /// Same as a press, for binding to other controls.
    void OnTouchDown();
    /// Waits 3 s of game time, then loads the first active marker's track.
    Routine LoadNewScene();

    static void Describe(TypeInfo& t);
    void OnFixedStep() override;
    void OnPointerDown(const PointerEventData& data) override;
};
