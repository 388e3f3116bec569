#pragma once
// The screen areas the orbiting cameras share: a finger or click in the middle columns
// takes the view from auto-follow, a second finger (or a secondary click) in their upper
// part hands it back, and one finger in the middle of the screen turns the orbit. Every
// edge counts as outside.

#include "platform/core/Screen.h"
#include "platform/math/Math.h"

namespace orbit {

inline bool Inside(Vec2 p, float xMin, float xMax, float yMin, float yMax) {
    return p.x > xMin && p.x < xMax && p.y > yMin && p.y < yMax;
}
inline float W() {
    return static_cast<float>(Screen::width());
}
inline float H() {
    return static_cast<float>(Screen::height());
}
/// Where a first finger or a primary click turns auto-follow off.
inline bool InOffBand(Vec2 p) {
    return Inside(p, W() / 3.0f, 0.6f * W(), 0.25f * H(), 0.75f * H());
}
/// Where a second finger or a secondary click turns it on again.
inline bool InOnBand(Vec2 p) {
    return Inside(p, W() / 3.0f, 0.6f * W(), 0.5f * H(), 0.7f * H());
}
/// Where one finger orbits the view.
inline bool InOrbitArea(Vec2 p) {
    return Inside(p, 0.25f * W(), 0.75f * W(), 0.25f * H(), 0.75f * H());
}

}  // namespace orbit
