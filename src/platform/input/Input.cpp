/*
 * Answers the game's input queries by forwarding them to the InputSystem of the engine that is
 * calling game code at that moment. Nothing is cached here: Sys() looks the system up anew for
 * each query, so several engines can each have their own input. A missing system gives zero, false
 * or a default value.
 */
#include "platform/input/Input.h"

#include "platform/input/InputSystem.h"

namespace {
// The input of the engine calling the game's code now.
const InputSystem* Sys() {
    const Engine* engine = EngineCall::engine();
    return engine ? engine->Get<InputSystem>() : nullptr;
}
}  // namespace

bool Input::GetKey(KeyCode key) {
    // Count is the number of keys, so it and anything above are refused before the system sees
    // them.
    return Sys() && key < KeyCode::Count && Sys()->key(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return Sys() && key < KeyCode::Count && Sys()->keyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return Sys() && key < KeyCode::Count && Sys()->keyUp(key);
}

float Input::GetAxis(std::string_view name) {
    return Sys() ? Sys()->axis(name, false) : 0.0f;
}
float Input::GetAxisRaw(std::string_view name) {
    return Sys() ? Sys()->axis(name, true) : 0.0f;
}

bool Input::GetButton(std::string_view name) {
    // The second argument picks the question: 0 held, 1 went down, 2 went up. The mouse buttons
    // use the same numbers.
    return Sys() && Sys()->button(name, 0);
}
bool Input::GetButtonDown(std::string_view name) {
    return Sys() && Sys()->button(name, 1);
}
bool Input::GetButtonUp(std::string_view name) {
    return Sys() && Sys()->button(name, 2);
}

Vec2 Input::mousePosition() {
    return Sys() ? Sys()->mousePosition() : Vec2{0};
}
bool Input::GetMouseButton(int button) {
    return Sys() && Sys()->mouseButton(button, 0);
}
bool Input::GetMouseButtonDown(int button) {
    return Sys() && Sys()->mouseButton(button, 1);
}
bool Input::GetMouseButtonUp(int button) {
    return Sys() && Sys()->mouseButton(button, 2);
}

int Input::touchCount() {
    return Sys() ? static_cast<int>(Sys()->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    // With two touches, indexes 0 and 1 are accepted.
    if (!Sys() || index < 0 || index >= touchCount()) return {};
    return Sys()->touches()[static_cast<std::size_t>(index)];
}

Vec3 Input::acceleration() {
    return Sys() ? Sys()->acceleration() : Vec3{0};
}

bool Input::GetGamepadButton(GamepadButton b) {
    return Sys() && b < GamepadButton::Count && Sys()->gamepadButton(b);
}
float Input::GetGamepadAxis(GamepadAxis a) {
    return Sys() && a < GamepadAxis::Count ? Sys()->gamepadAxis(a) : 0.0f;
}
