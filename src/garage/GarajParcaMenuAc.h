#pragma once
// A garage button that opens one sliding panel and closes the others listed with it
// (closing one that is already closed changes nothing).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class GarajParcaMenuAc final : public Component, public IPointerDownHandler {
public:
    Ref<GameObject> AcilacakMenu;                     ///< object with the panel to open
    std::vector<Ref<GameObject>> KapatılacakMenuler;  ///< objects with panels to close

    /// What a press does: open AcilacakMenu's panel, then close the listed ones.
    void Ac();

    static void Describe(TypeInfo& t);
    void OnPointerDown(const PointerEventData& data) override;
};
