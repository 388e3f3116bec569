// Translation of SDL events into the input queue. The only input file that sees SDL.

#include <SDL.h>

#include <algorithm>

#include "platform/core/Screen.h"
#include "platform/input/InputEvents.h"

namespace {
KeyCode FromSdlKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        // The phone's back key reaches the game as Escape.
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        default:
            return KeyCode::None;
    }
}

std::optional<GamepadButton> FromSdlButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

/// Gamepad axis and its value in our convention: sticks -1..1 with up positive, triggers 0..1.
std::optional<std::pair<GamepadAxis, float>> FromSdlAxis(Uint8 axis, Sint16 raw) {
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return std::pair{GamepadAxis::LeftX, v};
        case SDL_CONTROLLER_AXIS_LEFTY:
            return std::pair{GamepadAxis::LeftY, -v};
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return std::pair{GamepadAxis::RightX, v};
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return std::pair{GamepadAxis::RightY, -v};
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return std::pair{GamepadAxis::LeftTrigger, std::max(v, 0.0f)};
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return std::pair{GamepadAxis::RightTrigger, std::max(v, 0.0f)};
        default:
            return std::nullopt;
    }
}

int FromSdlMouseButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

/// Window pixels (origin top-left) to the game's pointer space (origin bottom-left).
Vec2 FromWindow(int x, int y) {
    return {static_cast<float>(x), static_cast<float>(Screen::height() - y)};
}

/// SDL reports acceleration in m/s² along the device's natural (portrait) axes, pushing
/// away from the ground; the game wants g along the screen's axes, pulled towards it.
Vec3 AccelerationInScreenAxes(const float* data) {
    const Vec3 device = Vec3{data[0], data[1], data[2]} * (-1.0f / SDL_STANDARD_GRAVITY);
    switch (SDL_GetDisplayOrientation(0)) {
        case SDL_ORIENTATION_LANDSCAPE:
            return {-device.y, device.x, device.z};
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
            return {device.y, -device.x, device.z};
        case SDL_ORIENTATION_PORTRAIT_FLIPPED:
            return {-device.x, -device.y, device.z};
        default:
            return device;
    }
}
}  // namespace

void InputSystem::OpenSdlDevices() {
    sdlDevicesOpened_ = true;
    if (SDL_WasInit(SDL_INIT_SENSOR)) {
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
            sensor_ = SDL_SensorOpen(i);
            if (sensor_) break;
        }
    }
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
            if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
    }
}

void InputSystem::CloseSdlDevices() {
    // After SDL_Quit the handles are already gone.
    if (sensor_ && SDL_WasInit(SDL_INIT_SENSOR)) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
    if (controller_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    sensor_ = controller_ = nullptr;
}

int InputSystem::SdlFingerId(std::int64_t sdlFinger, bool allocate) {
    if (auto it = sdlFingers_.find(sdlFinger); it != sdlFingers_.end()) return it->second;
    if (!allocate) return -1;
    int id = 0;
    auto taken = [this](int candidate) {
        for (const auto& [finger, small] : sdlFingers_)
            if (small == candidate) return true;
        // A lifted finger keeps its id until its Ended phase has been reported.
        for (const Finger& f : fingers_)
            if (f.id == candidate && !f.lifted) return true;
        return false;
    };
    while (taken(id)) ++id;
    sdlFingers_[sdlFinger] = id;
    return id;
}

void InputSystem::FeedSdlEvent(const void* sdlEvent) {
    if (!sdlDevicesOpened_) OpenSdlDevices();
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            const KeyCode key = FromSdlKey(e.key.keysym.sym);
            if (key != KeyCode::None) Push({input_event::Key{key, e.type == SDL_KEYDOWN}});
            break;
        }
        case SDL_WINDOWEVENT:
            // Keys released while another window has focus never reach us.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Push({input_event::ReleaseAll{}});
            break;
        case SDL_MOUSEMOTION:
            // SDL also turns touches into mouse events; the touches already count as pointers.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Push({input_event::MouseMotion{
                FromWindow(e.motion.x, e.motion.y),
                Vec2{static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)}}});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int b = FromSdlMouseButton(e.button.button);
            if (b < 0) break;
            Push({input_event::MouseMove{FromWindow(e.button.x, e.button.y)}});
            Push({input_event::MouseButton{b, e.type == SDL_MOUSEBUTTONDOWN}});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // ... and the mouse into touches, which would count it twice.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const Vec2 position{e.tfinger.x * static_cast<float>(Screen::width()),
                                (1.0f - e.tfinger.y) * static_cast<float>(Screen::height())};
            const int id = SdlFingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            TouchPhase phase = TouchPhase::Moved;
            if (e.type == SDL_FINGERDOWN) phase = TouchPhase::Began;
            if (e.type == SDL_FINGERUP) {
                phase = TouchPhase::Ended;
                sdlFingers_.erase(e.tfinger.fingerId);
            }
            Push({input_event::Finger{id, position, phase}});
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (!controller_) controller_ = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (controller_ &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                    static_cast<SDL_GameController*>(controller_))) == e.cdevice.which) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
                controller_ = nullptr;
                for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
                    Push({input_event::PadButton{static_cast<GamepadButton>(b), false}});
                for (int a = 0; a < static_cast<int>(GamepadAxis::Count); ++a)
                    Push({input_event::PadAxis{static_cast<GamepadAxis>(a), 0.0f}});
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto b = FromSdlButton(e.cbutton.button))
                Push({input_event::PadButton{*b, e.type == SDL_CONTROLLERBUTTONDOWN}});
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (auto a = FromSdlAxis(e.caxis.axis, e.caxis.value))
                Push({input_event::PadAxis{a->first, a->second}});
            break;
        case SDL_SENSORUPDATE:
            if (sensor_ &&
                SDL_SensorGetInstanceID(static_cast<SDL_Sensor*>(sensor_)) == e.sensor.which)
                Push({input_event::Accel{AccelerationInScreenAxes(e.sensor.data)}});
            break;
        default:
            break;
    }
}
