/*
 * Maps screen points into an element's local units and tests them against its rectangle, using the
 * Transform's current position and scale.
 */
#include "platform/ui/RectTransformUtility.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              Vec2 screenPx, Vec2& local) {
    if (!rect.rootCanvas()) return false;
    const Vec2 scale = rect.pixelScale();
    if (scale.x == 0.0f || scale.y == 0.0f) return false;
    const Vec2 pivot = Vec2(rect.transform().position());
    // With the pivot at 200 px and scale 2, a point at 260 gives 30.
    local = (screenPx - pivot) / scale;
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPx) {
    return rect.Contains(screenPx);
}
