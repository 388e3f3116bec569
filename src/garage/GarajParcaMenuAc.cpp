/*
 * Turns a press into two requests to the sliding panels.
 */
#include "garage/GarajParcaMenuAc.h"

#include "garage/SlaytAnimasyonluGetirGotur.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(GarajParcaMenuAc);

void GarajParcaMenuAc::Describe(TypeInfo& t) {
    t.Field("AcilacakMenu", &GarajParcaMenuAc::AcilacakMenu);
    t.Field("KapatılacakMenuler", &GarajParcaMenuAc::KapatılacakMenuler);
}

void GarajParcaMenuAc::Ac() {
    // Opening goes first, so for an object named in both fields the closing request is the last
    // one made.
    SetSlidingPanels({AcilacakMenu}, true);
    SetSlidingPanels(KapatılacakMenuler, false);
}

void GarajParcaMenuAc::OnPointerDown(const PointerEventData&) {
    Ac();
}
