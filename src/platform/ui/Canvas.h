#pragma once
// A screen-space overlay: the root of a tree of UI elements. Its rectangle covers the
// screen; one canvas unit is scaleFactor() screen pixels, scaled from a reference
// resolution so that layouts authored at 1920x1080 fit any screen. Canvases with a
// higher sortOrder draw on top and are hit first.

#include "platform/core/Component.h"
#include "platform/math/Math.h"

class Canvas final : public Component {
public:
    int sortOrder = 0;
    Vec2 referenceResolution{1920.0f, 1080.0f};  ///< px
    /// 0 matches the reference width, 1 the height, between blends the two (in log2
    /// space). Landscape phones vary in width, so height is the default.
    float matchWidthOrHeight = 1.0f;

    /// Screen pixels per canvas unit for the current Screen size.
    float scaleFactor() const;
    /// Size of the canvas in canvas units (the screen divided by the scale factor).
    Vec2 size() const;
    /// Whether this canvas is a root (no Canvas among its ancestors).
    bool isRootCanvas() const;

    /// Places the canvas object's Transform over the screen (centre, scale).
    void Place();

    static void Describe(TypeInfo& t);
    void OnSetUp() override;
    void OnEnable() override;
};
