#pragma once
// What reaches the input queue: window events, script lines and test setters all become
// one of these, applied in order at the next BeginFrame. Private to the input module.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/input/InputSystem.h"

namespace input_event {
struct Key {
    KeyCode key;
    bool down;
};
/// The window lost focus: every held key and mouse button goes up.
struct ReleaseAll {};
/// The pointer is now at `position` (px, origin bottom-left).
struct MouseMove {
    Vec2 position;
};
/// The window reported both a position and the movement (which differ when the pointer is
/// captured).
struct MouseMotion {
    Vec2 position;
    Vec2 motion;
};
struct MouseButton {
    int button;
    bool down;
};
/// One finger went down (Began), moved (Moved/Stationary) or lifted (Ended/Canceled).
struct Finger {
    int id;
    Vec2 position;
    TouchPhase phase;
};
/// The complete set of fingers from a test.
struct Touches {
    std::vector<Touch> touches;
};
struct Accel {
    Vec3 g;
};
struct PadButton {
    GamepadButton button;
    bool down;
};
struct PadAxis {
    GamepadAxis axis;
    float value;
};
struct AxisOverride {
    std::string name;
    std::optional<float> value;
};
/// The window gained (true) or lost (false) the player's attention, as a recorded drive
/// saw it; applied to the engine the input system runs in.
struct Focus {
    bool focused;
};
/// The drawing surface took a new size (px), as a recorded drive saw it.
struct ScreenSize {
    int width;
    int height;
};
/// A scripted finger tap at a screen point (px, origin bottom-left), sent as OS events.
struct Tap {
    Vec2 position;
};
}  // namespace input_event

/// An accelerometer reading as SDL gives it (m/s² along the device's natural axes, pushing
/// away from the ground) turned into the game's convention: g along the screen's axes as
/// the screen is turned now (`orientation` is an SDL_DisplayOrientation), pulled towards
/// the ground.
Vec3 AccelerationInScreenAxes(Vec3 reading, int orientation);

/// The window's game controllers and sensors: started for windowed runs only, so a pad
/// plugged into the machine never changes a headless run.
void StartSdlInputDevices();
void StopSdlInputDevices();

struct InputSystem::Event {
    std::variant<input_event::Key, input_event::ReleaseAll, input_event::MouseMove,
                 input_event::MouseMotion, input_event::MouseButton, input_event::Finger,
                 input_event::Touches, input_event::Accel, input_event::PadButton,
                 input_event::PadAxis, input_event::AxisOverride, input_event::Tap,
                 input_event::Focus, input_event::ScreenSize, InputSystem::UiAction>
        data;
};

struct InputSystem::ScriptLine {
    std::int64_t frame = 1;
    Event event;
};
