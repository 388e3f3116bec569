/*
 * Works out a UI element's rectangle from its anchors and keeps it in step with the object's
 * Transform. Sizes are resolved recursively up the parents, ending at the root canvas, which
 * supplies its own size. Sync() links the two sides, and worldRect() reads the Transform, so field
 * changes move it only after a Sync().
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Canvas.h"

KORAVEN_COMPONENT(RectTransform);

void RectTransform::Describe(TypeInfo& t) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
}

RectTransform* RectTransform::parentRect() const {
    GameObject* parent = gameObject().parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    // The walk goes on past a match, so the outermost canvas wins over nested ones.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

Rect RectTransform::rect() const {
    Vec2 size = sizeDelta;
    if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        size = canvas->size();
    } else if (const RectTransform* parent = parentRect()) {
        // Anchors 0.25 and 0.75 in a parent 400 wide, with sizeDelta 100, give 200 + 100 = 300.
        size += (anchorMax - anchorMin) * parent->rect().size();
    }
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference() const {
    const RectTransform* parent = parentRect();
    if (!parent) return Vec2(0.0f);
    const Rect pr = parent->rect();
    // The pivot picks the point between the anchors: anchors 0.2 and 0.6 with pivot 0.5 give 0.4
    // of the parent.
    const Vec2 along = anchorMin + (anchorMax - anchorMin) * pivot;
    return pr.min() + along * pr.size();
}

Vec2 RectTransform::pixelScale() const {
    return Vec2(transform().lossyScale());
}

Rect RectTransform::worldRect() const {
    const Vec2 at = Vec2(transform().position());
    const Vec2 scale = pixelScale();
    const Rect r = rect();
    return {at.x + r.x * scale.x, at.y + r.y * scale.y, r.width * scale.x, r.height * scale.y};
}

bool RectTransform::Contains(Vec2 screenPx) const {
    return worldRect().Contains(screenPx);
}

void RectTransform::Sync() {
    if (Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        canvas->Place();
        return;
    }
    if (!parentRect()) return;
    Transform& t = transform();
    const Vec2 reference = AnchorReference();
    const Vec3 local = t.localPosition();
    // On the first pass synced_ is false, so the fields place the Transform, whatever its position
    // was.
    if (synced_ && t.changeCount() != syncedChange_) {
        // Someone moved the Transform (a sliding panel, an animation): it wins.
        anchoredPosition = Vec2(local) - reference;
    } else {
        const Vec2 wanted = reference + anchoredPosition;
        if (wanted != Vec2(local)) t.SetLocalPosition({wanted.x, wanted.y, local.z});
    }
    // Read after the possible move above, so that this method's own write is not taken for an
    // outside one next time.
    syncedChange_ = t.changeCount();
    synced_ = true;
}

void RectTransform::OnSetUp() {
    Sync();
}
