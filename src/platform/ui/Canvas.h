#pragma once
// A screen-space overlay: the root of a tree of UI elements. Its rectangle covers the
// screen; one canvas unit is scaleFactor() screen pixels, scaled from a reference
// resolution so that layouts authored at 1920x1080 fit any screen. Canvases with a
// higher sortOrder draw on top and are hit first.
//
// By default the canvas expands: it is never smaller than the reference in either
// direction, so a 19.5:9 phone gets a wider canvas (2340 x 1080 units) and a 4:3 tablet
// a taller one (1920 x 1440), and elements anchored to the edges keep the gaps they were
// authored with. Matching a blend of width and height is the other mode.

#include "platform/core/Component.h"
#include "platform/math/Math.h"

/// How the canvas scale follows the screen.
enum class ScreenMatchMode {
    MatchWidthOrHeight = 0,  ///< blend the width and height ratios by matchWidthOrHeight
    Expand = 1,              ///< the smaller ratio: the canvas covers at least the reference
};

class Canvas final : public Component {
public:
    int sortOrder = 0;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    Vec2 referenceResolution{1920.0f, 1080.0f};  ///< px
    /// In MatchWidthOrHeight mode: 0 matches the reference width, 1 the height, between
    /// blends the two (in log2 space).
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
