#pragma once
// A look laid over the whole picture while its object is active: the screen's edges
// darken towards the corners (a vignette) and every colour is multiplied by a tint, so
// the scene itself shifts colour rather than being covered. The renderer uses the first
// active one of the scene.

#include "platform/core/Component.h"
#include "platform/math/Color.h"

class ScreenEffect final : public Component {
public:
    float vignette = 0.6f;  ///< 0..1, how dark the corners get
    float radius = 0.45f;   ///< 0..1 of the half-diagonal, where the darkening starts
    Color tint{0.86f, 0.93f, 1.0f, 1.0f};  ///< 0..1, multiplies every colour

    static void Describe(TypeInfo& t);
};
