#pragma once
// What the player is doing with the keyboard, mouse, touch screen, accelerometer and
// gamepad, as of this frame. A static facade over the InputSystem the app owns; with no
// system every query reads zero or false, so components run in tests without one.
//
// Positions are in screen pixels with the origin at the bottom-left corner, the same
// space as the UI's rectangles. Downs and ups last exactly one frame.

#include <string_view>

#include "platform/math/Math.h"

enum class KeyCode {
    None,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Space,
    LeftShift,
    RightShift,
    LeftControl,
    Return,
    Escape,  ///< also the phone's back key
    Tab,
    Backspace,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count  ///< number of key codes, not a key
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;       ///< stays the same while the finger is down
    Vec2 position{0};       ///< px, origin bottom-left
    Vec2 deltaPosition{0};  ///< px, movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

enum class GamepadButton {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    Back,
    Start,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count  ///< number of buttons, not a button
};

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

class Input {
public:
    static bool GetKey(KeyCode key);      ///< held
    static bool GetKeyDown(KeyCode key);  ///< went down this frame
    static bool GetKeyUp(KeyCode key);    ///< went up this frame

    /// "Horizontal" (Left/Right arrows, A/D, gamepad left stick) and "Vertical" (Up/Down
    /// arrows, W/S, left stick): -1..1, keys eased towards their target at 3 units/s and
    /// snapping to 0 when reversed. "Mouse X", "Mouse Y": mouse movement this frame in px
    /// (right and up positive). Unknown names read 0.
    static float GetAxis(std::string_view name);
    /// The same axes without easing: -1, 0 or 1 from keys, the stick as it is.
    static float GetAxisRaw(std::string_view name);

    /// "Jump" (Space, gamepad South), "Submit" (Return, gamepad South), "Cancel" (Escape,
    /// gamepad East), "Fire1" (Left Control, left mouse button). Unknown names read false.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    static Vec2 mousePosition();  ///< px, origin bottom-left
    /// 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    /// Fingers on the screen this frame, including those lifted this frame (phase Ended),
    /// in the order they touched down.
    static int touchCount();
    /// A default Touch for an index out of range.
    static Touch GetTouch(int index);

    /// g, in screen axes (x right, y up, z out of the screen); the device lying flat, screen
    /// up, reads (0, 0, -1).
    static Vec3 acceleration();

    static bool GetGamepadButton(GamepadButton b);
    /// -1..1 (triggers 0..1); sticks read up and right as positive.
    static float GetGamepadAxis(GamepadAxis a);
};
