#pragma once
// A development overlay: the smoothed frame time in milliseconds and the frame rate,
// drawn in yellow near the top of the screen in the GUI pass, and under it in a windowed
// run the draw calls and triangles of the last frame drawn.
//
// The frame time it smooths is the scaled one, so in slow motion the overlay shows a
// shorter time and a higher rate than the real ones. It is drawn only while the player's
// setting "FPSGoster" is 1 (the settings panel, or `--set FPSGoster=1`); smoothing goes on
// while it is hidden.

#include <string>

#include "platform/core/Component.h"

class FPSGoster final : public Component {
public:
    float deltaTime = 0.0f;  ///< s, smoothed frame time

    /// The overlay text for a smoothed frame time: "16.7 ms (60 fps)".
    static std::string Format(float smoothedSeconds);
    /// The line under it in a windowed run: "142 draw calls, 51234 triangles".
    static std::string FormatDrawn(int drawCalls, int triangles);

    static void Describe(TypeInfo& t);
    void OnFrame() override;
    void OnGui() override;
};
