#pragma once
// Base of the UI elements that draw something (Image, Text). A graphic with
// raycastTarget set is what the event system hits under a pointer.

#include "platform/core/Component.h"
#include "platform/math/Color.h"

class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::White();  ///< 0..1; components above 1 draw at full intensity
    bool raycastTarget = true;

    /// A multiplier set by the element's button (colour tint); not scene data.
    Color tint = Color::White();

    /// The colour drawn: color times tint.
    Color drawColor() const { return color * tint; }
    /// The rectangle transform on the same object, or null.
    RectTransform* rectTransform() const;
    /// Enabled, on an active object and inside a canvas.
    bool drawable() const;

protected:
    static void DescribeGraphic(TypeInfo& t);
};
