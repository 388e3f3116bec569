#pragma once
// A button that slides a panel up or down between its closed and open heights, one tap
// per direction. Each frame the panel closes a share (5 × frame time) of the distance
// left and settles once within 2 units of its target, where it stays, unsnapped; a tap
// while it slides changes nothing.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/ui/PointerEvents.h"

class TuningPanelAc final : public Component, public IPointerDownHandler {
public:
    bool TuningPanelDurum = false;  ///< false: closed, true: open
    Ref<GameObject> Panel;          ///< the panel that slides
    float IlkKoordinat = 0.0f;      ///< world units, height of the closed panel
    float SonKoordinat = 0.0f;      ///< world units, height of the open panel
    Vec2 Pozisyon{0.0f};            ///< the panel's x (from start) and its current height
    bool Tiklandi = false;          ///< a slide is in progress

    /// What a press does: start a slide.
    void Ac();

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;
    void OnPointerDown(const PointerEventData& data) override;
};
