#pragma once
// Conversions between screen pixels and UI element rectangles.

#include "platform/math/Math.h"

class RectTransform;

struct RectTransformUtility {
    /// The screen point (px, origin bottom-left) relative to the element's pivot, in the
    /// element's local units. Points outside the rectangle convert too (the result lies
    /// outside rect()). False only when the element cannot map points (zero scale or not
    /// under a canvas); `local` is then left alone.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPx,
                                                   Vec2& local);
    /// Whether the screen point lies inside the element's rectangle.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPx);
};
