/*
 * Lookups shared by drawn elements, and the field registration that derived types call from their
 * own Describe. Nothing is cached: drawable() searches the parents each time.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/RectTransform.h"

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

bool Graphic::drawable() const {
    if (!isActiveAndEnabled()) return false;
    const RectTransform* rt = rectTransform();
    return rt && rt->rootCanvas();
}

void Graphic::DescribeGraphic(TypeInfo& t) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
}
