#pragma once
// The tints the driver-aid toggles give their buttons.

#include "platform/math/Color.h"

namespace toggle_tints {

constexpr Color From255(float r, float g, float b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

/// The ESP button that names the state in force.
inline constexpr Color kEspHighlight = From255(176, 187, 255, 255);
/// The ESP-off button at scene start.
inline constexpr Color kEspStartOff = From255(176, 187, 255, 150);
/// The ESP button of the state not in force.
inline constexpr Color kEspInactive{0.0f, 0.0f, 0.0f, 1.0f};
/// The ESP lamp while traction control acts: 1, 235/255, 4/255, 1.
inline constexpr Color kLampLit = From255(255, 235, 4, 255);
/// Tilt steering off.
inline constexpr Color kSensorOff = From255(150, 150, 150, 150);
/// Drift mode off.
inline constexpr Color kDriftOff = From255(100, 100, 100, 150);
/// Drift slow motion off.
inline constexpr Color kSlowMotionOff = From255(150, 150, 150, 150);

}  // namespace toggle_tints
