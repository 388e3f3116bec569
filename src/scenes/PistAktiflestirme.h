#pragma once
// A track chooser button: a press makes its own track's marker the active one and
// deactivates the markers of every other track. The start buttons read the markers.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class PistAktiflestirme final : public Component, public IPointerDownHandler {
public:
    Ref<GameObject> AktifYapılacakNesne;                  ///< this button's track marker
    std::vector<Ref<GameObject>> PasifYapılacakNesneler;  ///< the other tracks' markers

    /// What a press does: activate this track's marker, then deactivate the others in
    /// list order (so a marker listed in both ends inactive).
    void Sec();

    static void Describe(TypeInfo& t);
    void OnPointerDown(const PointerEventData& data) override;
};
