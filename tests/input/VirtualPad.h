#pragma once
// A gamepad for tests: SDL's virtual joystick, recognised as a game controller (SDL maps
// it like a common pad), plugged in and out at will. The test drives its sticks, triggers
// and buttons; the game sees them through SDL's events like a real pad's. SDL takes the
// first value it sees of an axis for its resting place, so let a frame pass after Plug()
// before moving anything.

#include <SDL.h>

#include <algorithm>
#include <cmath>

class VirtualPad {
public:
    VirtualPad() = default;
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    /// Plugs the pad in, sticks centred and triggers released; false if SDL refused.
    bool Plug() {
        if (joystick_) return true;
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                           SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index_ < 0) return false;
        joystick_ = SDL_JoystickOpen(index_);
        if (!joystick_) return false;
        // A virtual trigger spans the whole axis range: released is its lowest value.
        Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.0f);
        Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
        return true;
    }

    void Unplug() {
        if (!joystick_) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

    /// A stick axis, -1..1 (for the y axes SDL's own sign: down positive).
    void Stick(SDL_GameControllerAxis axis, float value) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, Raw(value));
    }
    /// A trigger, 0 (released) .. 1 (fully pulled).
    void Trigger(SDL_GameControllerAxis axis, float pulled) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, Raw(2.0f * pulled - 1.0f));
    }
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    }

    bool plugged() const { return joystick_ != nullptr; }

private:
    static Sint16 Raw(float v) {
        v = std::clamp(v, -1.0f, 1.0f);
        return static_cast<Sint16>(v < 0 ? std::lround(v * 32768.0f) : std::lround(v * 32767.0f));
    }

    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};
