#pragma once
// Paint booths that repaint the car in the next palette colour for 50 of its running
// points (the step back to the first colour is free). The colour lasts for this drive
// only: it is not stored, and every scene start begins again from the first colour.
// Sits on the player car beside its fuel and score controller, whose points it spends.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "profile/PaintPalette.h"

class Boyama final : public Component {
public:
    std::vector<Color32> Renk = profile::kPaintPalette;  ///< paint palette, 0..255
    std::vector<Ref<GameObject>> BoyanacakParcalar;      ///< parts whose material slot 1 is paint
    int sayac = 0;                                       ///< index of the current colour

    static void Describe(TypeInfo& t);
    void OnTriggerEnter(Collider& other) override;
};
