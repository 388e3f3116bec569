#pragma once
// The rectangle of a UI element inside its parent's rectangle.
//
// Anchors are fractions of the parent's rectangle (0,0 lower-left, 1,1 upper-right).
// When both anchors coincide the element has a fixed size (sizeDelta); when they are
// apart the element stretches with its parent and sizeDelta is added to the anchored
// span. The pivot (fractions of the element's own rectangle) is the point that sits at
// anchoredPosition, measured from the anchors' reference point. Units are canvas units:
// the root canvas maps them to screen pixels by its scale factor.
//
// The object's Transform follows: its local position is the pivot relative to the
// parent's pivot in canvas units, so its world position is the pivot in screen pixels
// (origin bottom-left). Moving the Transform moves the element too; the UI's layout
// pass then reads anchoredPosition back from it.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/ui/Rect.h"

class Canvas;

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100.0f, 100.0f};     ///< canvas units
    Vec2 anchoredPosition{0.0f, 0.0f};  ///< canvas units, pivot from the anchor reference point

    /// The element's rectangle in its own units, relative to its pivot.
    Rect rect() const;
    /// The rectangle in screen pixels, origin bottom-left.
    Rect worldRect() const;
    /// Whether a screen point (px, origin bottom-left) lies inside worldRect().
    bool Contains(Vec2 screenPx) const;
    /// Screen pixels per local unit (the canvas scale times any Transform scale).
    Vec2 pixelScale() const;

    /// The parent element's rectangle transform, or null at a canvas root.
    RectTransform* parentRect() const;
    /// The root canvas this element belongs to, or null.
    Canvas* rootCanvas() const;

    /// Brings the Transform and anchoredPosition in line (see above). The UI layout pass
    /// calls it every frame; call it after changing fields if the Transform is read in
    /// the same frame.
    void Sync();

    static void Describe(TypeInfo& t);
    void OnSetUp() override;

private:
    /// The point inside the parent's rectangle (parent units, from its pivot) that
    /// anchoredPosition is measured from.
    Vec2 AnchorReference() const;

    std::uint32_t syncedChange_ = 0;
    bool synced_ = false;
};
