// Translation of SDL events into the input queue. The only input file that sees SDL.

#include <SDL.h>

#include <algorithm>

#include "platform/core/Log.h"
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

/// Drawable pixels per window point: on a high-DPI screen the drawable is larger than the
/// window, which reports the pointer in points.
Vec2 PixelsPerPoint(Uint32 windowId) {
    SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!window) return Vec2{1.0f};
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return Vec2{1.0f};
    return {static_cast<float>(pw) / static_cast<float>(w),
            static_cast<float>(ph) / static_cast<float>(h)};
}

/// Window coordinates (origin top-left, in points) to the game's pointer space: drawable
/// pixels from the bottom-left.
Vec2 FromWindow(Uint32 windowId, int x, int y) {
    const Vec2 scale = PixelsPerPoint(windowId);
    return {static_cast<float>(x) * scale.x,
            static_cast<float>(Screen::height()) - static_cast<float>(y) * scale.y};
}

// Scripted taps come from a touch device of their own, with finger ids of their own.
constexpr SDL_TouchID kScriptedTouch = 0x4b52;
}  // namespace

Vec3 AccelerationInScreenAxes(Vec3 reading, int orientation) {
    const Vec3 device = reading * (-1.0f / SDL_STANDARD_GRAVITY);
    // The device's natural axes seen on the turned screen: in landscape (its right side
    // up) the device's x points up the screen and its y to the screen's left.
    switch (orientation) {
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

void StartSdlInputDevices() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (!SDL_WasInit(SDL_INIT_SENSOR)) SDL_InitSubSystem(SDL_INIT_SENSOR);
}

void StopSdlInputDevices() {
    if (SDL_WasInit(SDL_INIT_SENSOR)) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputSystem::OpenSdlDevices() {
    sdlDevicesOpened_ = true;
    if (SDL_WasInit(SDL_INIT_VIDEO)) displayOrientation_ = SDL_GetDisplayOrientation(0);
    if (SDL_WasInit(SDL_INIT_SENSOR)) {
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
            sensor_ = SDL_SensorOpen(i);
            if (sensor_) break;
        }
    }
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) OpenController(i);
    }
    if (!sensor_ && !padAccelerometer_)
        Log::Line("input: no accelerometer; tilt steering stays level");
}

void InputSystem::OpenController(int deviceIndex) {
    if (controller_ || !SDL_IsGameController(deviceIndex)) return;
    controller_ = SDL_GameControllerOpen(deviceIndex);
    // A pad with an accelerometer tilts like a phone held upright.
    auto* pad = static_cast<SDL_GameController*>(controller_);
    padAccelerometer_ = pad && SDL_GameControllerHasSensor(pad, SDL_SENSOR_ACCEL) &&
                        SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
    ResyncController();
}

void InputSystem::ResyncController() {
    auto* pad = static_cast<SDL_GameController*>(controller_);
    if (!pad) return;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (auto button = FromSdlButton(static_cast<Uint8>(b)))
            Push({input_event::PadButton{
                *button,
                SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)) != 0}});
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
        if (auto axis =
                FromSdlAxis(static_cast<Uint8>(a),
                            SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(a))))
            Push({input_event::PadAxis{axis->first, axis->second}});
}

void InputSystem::CloseSdlDevices() {
    // After SDL_Quit the handles are already gone.
    if (sensor_ && SDL_WasInit(SDL_INIT_SENSOR)) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
    if (controller_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    sensor_ = controller_ = nullptr;
    padAccelerometer_ = false;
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

void InputSystem::TapAt(Vec2 screenPx) {
    const float w = static_cast<float>(std::max(Screen::width(), 1));
    const float h = static_cast<float>(std::max(Screen::height(), 1));
    SDL_Event e{};
    e.tfinger.touchId = kScriptedTouch;
    e.tfinger.fingerId = nextTapFinger_++;
    e.tfinger.x = screenPx.x / w;
    e.tfinger.y = 1.0f - screenPx.y / h;
    e.tfinger.pressure = 1.0f;
    e.tfinger.timestamp = SDL_GetTicks();
    const bool queue = SDL_WasInit(SDL_INIT_EVENTS) != 0;
    for (Uint32 type : {Uint32{SDL_FINGERDOWN}, Uint32{SDL_FINGERUP}}) {
        e.type = type;
        if (queue && SDL_PushEvent(&e) == 1) continue;
        const auto* bytes = reinterpret_cast<const unsigned char*>(&e);
        pendingOsEvents_.emplace_back(bytes, bytes + sizeof(e));
    }
}

void InputSystem::FeedSdlEvent(const void* sdlEvent) {
    if (windowInputIgnored_) return;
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
            // Keys, buttons and fingers released while another window has focus never
            // reach us, so whatever is held lets go now.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Push({input_event::ReleaseAll{}});
            // A pad's sticks may have moved meanwhile.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) ResyncController();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Push({input_event::ReleaseAll{}});
            break;
        case SDL_DISPLAYEVENT:
            if (e.display.event == SDL_DISPLAYEVENT_ORIENTATION)
                displayOrientation_ = e.display.data1;
            break;
        case SDL_MOUSEMOTION:
            // SDL also turns touches into mouse events; the touches already count as pointers.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Push({input_event::MouseMotion{
                FromWindow(e.motion.windowID, e.motion.x, e.motion.y),
                Vec2{static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)} *
                    PixelsPerPoint(e.motion.windowID)}});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int b = FromSdlMouseButton(e.button.button);
            if (b < 0) break;
            Push({input_event::MouseMove{FromWindow(e.button.windowID, e.button.x, e.button.y)}});
            Push({input_event::MouseButton{b, e.type == SDL_MOUSEBUTTONDOWN}});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // ... and the mouse into touches, which would count it twice.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // Normalised to the window; the screen size is the drawable's, in pixels.
            const Vec2 position{e.tfinger.x * static_cast<float>(Screen::width()),
                                (1.0f - e.tfinger.y) * static_cast<float>(Screen::height())};
            const int id = SdlFingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            TouchPhase phase = TouchPhase::Moved;
            if (e.type == SDL_FINGERDOWN) phase = TouchPhase::Began;
            if (e.type == SDL_FINGERUP) {
                phase = TouchPhase::Ended;
                // The OS may give the same id to the next finger at once.
                sdlFingers_.erase(e.tfinger.fingerId);
            }
            Push({input_event::Finger{id, position, phase}});
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Plugged in during play: the first pad found drives.
            OpenController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (controller_ &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                    static_cast<SDL_GameController*>(controller_))) == e.cdevice.which) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
                controller_ = nullptr;
                padAccelerometer_ = false;
                // Unplugged: nothing it held stays held.
                for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
                    Push({input_event::PadButton{static_cast<GamepadButton>(b), false}});
                for (int a = 0; a < static_cast<int>(GamepadAxis::Count); ++a)
                    Push({input_event::PadAxis{static_cast<GamepadAxis>(a), 0.0f}});
                // Another pad still plugged in takes over.
                for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) OpenController(i);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (!IsOpenController(e.cbutton.which)) break;
            if (auto b = FromSdlButton(e.cbutton.button))
                Push({input_event::PadButton{*b, e.type == SDL_CONTROLLERBUTTONDOWN}});
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (!IsOpenController(e.caxis.which)) break;
            if (auto a = FromSdlAxis(e.caxis.axis, e.caxis.value))
                Push({input_event::PadAxis{a->first, a->second}});
            break;
        case SDL_CONTROLLERSENSORUPDATE:
            // The phone's own accelerometer, where there is one, is the tilt.
            if (sensor_ || !IsOpenController(e.csensor.which) ||
                e.csensor.sensor != SDL_SENSOR_ACCEL)
                break;
            Push({input_event::Accel{AccelerationInScreenAxes(
                Vec3{e.csensor.data[0], e.csensor.data[1], e.csensor.data[2]},
                SDL_ORIENTATION_PORTRAIT)}});
            break;
        case SDL_SENSORUPDATE:
            // Only the accelerometer is opened; another sensor's readings are not tilt.
            if (sensor_ &&
                SDL_SensorGetInstanceID(static_cast<SDL_Sensor*>(sensor_)) != e.sensor.which)
                break;
            Push({input_event::Accel{AccelerationInScreenAxes(
                Vec3{e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]}, displayOrientation_)}});
            break;
        default:
            break;
    }
}

bool InputSystem::IsOpenController(int instanceId) const {
    // Events of a second pad that is not the one driving are left out.
    if (!controller_) return false;
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
               static_cast<SDL_GameController*>(controller_))) == instanceId;
}
