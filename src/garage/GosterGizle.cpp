/*
 * Sets the active flags of two lists of objects on a press and keeps no state, so pressing again
 * applies the same flags.
 */
#include "garage/GosterGizle.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(GosterGizle);

void GosterGizle::Describe(TypeInfo& t) {
    t.Field("GizlenecekNesneler", &GosterGizle::GizlenecekNesneler);
    t.Field("GosterilecekNesneler", &GosterGizle::GosterilecekNesneler);
}

void GosterGizle::Uygula() {
    // Empty references are skipped. Swapping the two loops would leave an object listed twice
    // hidden.
    for (const Ref<GameObject>& go : GizlenecekNesneler)
        if (go) go->SetActive(false);
    for (const Ref<GameObject>& go : GosterilecekNesneler)
        if (go) go->SetActive(true);
}

void GosterGizle::OnPointerDown(const PointerEventData&) {
    Uygula();
}
