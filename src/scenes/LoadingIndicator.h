#pragma once
// The two ways the scene-flow components show their loading indicator (an object with
// an image): switching its image on, or activating it and blinking its image.

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Math.h"
#include "platform/ui/Image.h"

namespace loading_indicator {

/// Leaves the object alone and switches its image component on.
inline void EnableImage(GameObject* indicator) {
    if (!indicator) return;
    if (Image* image = indicator->GetComponent<Image>())
        if (!image->enabled()) image->SetEnabled(true);
}

/// The blink tint: red, green and blue at 255 (far above the 0–1 range, so full white)
/// and an alpha that goes 0 → 1 → 0 every 2 seconds of game time.
inline Color BlinkTint(float gameSeconds) {
    return {255.0f, 255.0f, 255.0f, math::Tri(gameSeconds, 1.0f)};
}

/// Sets the indicator's image colour to the blink tint of now.
inline void Blink(GameObject* indicator) {
    if (!indicator) return;
    if (Image* image = indicator->GetComponent<Image>()) image->color = BlinkTint(Time::time());
}

}  // namespace loading_indicator
