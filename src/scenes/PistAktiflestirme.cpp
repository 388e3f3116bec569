/*
 * Switches a group of objects so that one is active and the listed others are not; a pointer press
 * goes straight to Sec.
 */
#include "scenes/PistAktiflestirme.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(PistAktiflestirme);

void PistAktiflestirme::Describe(TypeInfo& t) {
    t.Field("AktifYapılacakNesne", &PistAktiflestirme::AktifYapılacakNesne);
    t.Field("PasifYapılacakNesneler", &PistAktiflestirme::PasifYapılacakNesneler);
}

void PistAktiflestirme::Sec() {
    if (AktifYapılacakNesne) AktifYapılacakNesne->SetActive(true);
    // Empty references are skipped, so an unset slot does not stop the rest from being switched.
    for (const Ref<GameObject>& other : PasifYapılacakNesneler)
        if (other) other->SetActive(false);
}

void PistAktiflestirme::OnPointerDown(const PointerEventData&) {
    Sec();
}
