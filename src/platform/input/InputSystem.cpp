#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>
#include <variant>

#include <fstream>
#include <sstream>
#include "platform/core/Time.h"
#include "platform/input/InputEvents.h"

namespace {
// Key axes ease towards their target like a typical game axis: 3 units/s when a key is
// held, 3 units/s back to rest, and straight to 0 when the player reverses.
constexpr float kAxisSensitivity = 3.0f;
constexpr float kAxisGravity = 3.0f;
// Sticks rest slightly off centre; below this they count as centred.
constexpr float kStickDeadZone = 0.19f;
// A desktop without a sensor tilts the simulated phone up to this far, in degrees.
constexpr float kMaxSimulatedTiltDegrees = 45.0f;
// First frame: no previous frame time yet, so ease by a nominal 60 Hz frame.
constexpr float kNominalFrameSeconds = 1.0f / 60.0f;

float MoveTowards(float value, float target, float maxStep) {
    if (std::fabs(target - value) <= maxStep) return target;
    return value + (target > value ? maxStep : -maxStep);
}

float Ease(float value, float target, float dt) {
    if (target == 0.0f) return MoveTowards(value, 0.0f, kAxisGravity * dt);
    if (value != 0.0f && (value > 0.0f) != (target > 0.0f)) value = 0.0f;
    return MoveTowards(value, target, kAxisSensitivity * dt);
}

float DeadZone(float v) {
    return std::fabs(v) < kStickDeadZone ? 0.0f : v;
}

/// The larger of two axis readings, so keys and a stick can both steer.
float Stronger(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

struct ButtonBinding {
    std::string_view name;
    KeyCode key;
    KeyCode altKey;
    int padButton;  ///< GamepadButton index or -1
    int mouseButton;
};
// Stick and trigger travel at which a pad "presses" the key it stands for, and the lower
// travel at which it lets go again, so a stick resting near the threshold does not chatter.
constexpr float kPadPressAt = 0.5f;
constexpr float kPadReleaseAt = 0.35f;
constexpr float kTriggerPressAt = 0.3f;
constexpr float kTriggerReleaseAt = 0.15f;

/// The keys a gamepad acts as: what the driving controls and menus read. The car steers
/// with the arrows, drives with Up and brakes with Down, holds the handbrake with Space and
/// shifts with A and Z; C is the camera key, P pause and Escape back (the phone's back key).
struct PadKey {
    GamepadButton button;
    KeyCode key;
};
constexpr PadKey kPadKeys[] = {
    {GamepadButton::South, KeyCode::Space},
    {GamepadButton::RightShoulder, KeyCode::A},
    {GamepadButton::LeftShoulder, KeyCode::Z},
    {GamepadButton::North, KeyCode::C},
    {GamepadButton::Start, KeyCode::P},
    {GamepadButton::Back, KeyCode::Escape},
    {GamepadButton::East, KeyCode::Escape},
    {GamepadButton::DpadUp, KeyCode::UpArrow},
    {GamepadButton::DpadDown, KeyCode::DownArrow},
    {GamepadButton::DpadLeft, KeyCode::LeftArrow},
    {GamepadButton::DpadRight, KeyCode::RightArrow},
};
struct PadAxisKey {
    GamepadAxis axis;
    float sign;  ///< +1: pressed by positive travel, -1: by negative travel
    KeyCode key;
};
constexpr PadAxisKey kPadAxisKeys[] = {
    {GamepadAxis::LeftX, -1.0f, KeyCode::LeftArrow},
    {GamepadAxis::LeftX, 1.0f, KeyCode::RightArrow},
    {GamepadAxis::RightTrigger, 1.0f, KeyCode::UpArrow},
    {GamepadAxis::LeftTrigger, 1.0f, KeyCode::DownArrow},
};

bool IsTrigger(GamepadAxis a) {
    return a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger;
}

constexpr ButtonBinding kButtons[] = {
    {"Jump", KeyCode::Space, KeyCode::None, static_cast<int>(GamepadButton::South), -1},
    {"Submit", KeyCode::Return, KeyCode::None, static_cast<int>(GamepadButton::South), -1},
    {"Cancel", KeyCode::Escape, KeyCode::None, static_cast<int>(GamepadButton::East), -1},
    {"Fire1", KeyCode::LeftControl, KeyCode::None, -1, 0},
};
}  // namespace

InputSystem::InputSystem() = default;

InputSystem::~InputSystem() {
    CloseSdlDevices();
}

void InputSystem::Push(Event e) {
    queue_.push_back(std::move(e));
}

void InputSystem::SetKey(KeyCode key, bool down) {
    Push({input_event::Key{key, down}});
}
void InputSystem::SetTouches(std::vector<Touch> touches) {
    Push({input_event::Touches{std::move(touches)}});
}
void InputSystem::SetMouse(Vec2 position, int button, bool down) {
    Push({input_event::MouseMove{position}});
    Push({input_event::MouseButton{button, down}});
}
void InputSystem::SetMousePosition(Vec2 position) {
    Push({input_event::MouseMove{position}});
}
void InputSystem::SetAcceleration(Vec3 g) {
    Push({input_event::Accel{g}});
}
void InputSystem::SetGamepadButton(GamepadButton b, bool down) {
    Push({input_event::PadButton{b, down}});
}
void InputSystem::SetGamepadAxis(GamepadAxis a, float value) {
    Push({input_event::PadAxis{a, value}});
}
void InputSystem::SetAxisOverride(std::string_view name, std::optional<float> value) {
    Push({input_event::AxisOverride{std::string(name), value}});
}

void InputSystem::SetWindowInputIgnored(bool ignored) {
    windowInputIgnored_ = ignored;
}

void InputSystem::SetRecorder(std::function<void(const std::string& line)> recorder) {
    recorder_ = std::move(recorder);
}

std::vector<InputSystem::UiAction> InputSystem::TakeUiActions() {
    return std::exchange(uiActions_, {});
}

Result<void> InputSystem::LoadScript(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return Error{path + ": is a folder, not a script"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{path + ": cannot be read"};
    // Read up to a bound: a script is a few hundred kilobytes, and a file that never ends
    // (a device, a pipe) must not take the memory.
    constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;
    std::string text;
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxScriptBytes)
            return Error{path + ": larger than 16 MB, no input script"};
    }
    if (in.bad()) return Error{path + ": cannot be read"};
    return LoadScriptText(text, path);
}

Result<void> InputSystem::LoadScriptText(std::string_view text, const std::string& source) {
    Result<std::vector<ScriptLine>> lines = ParseScript(text, source);
    if (!lines) return Error{lines.error()};
    script_ = std::move(lines.value());
    scriptNext_ = 0;
    return {};
}

void InputSystem::BeginFrame() {
    down_.reset();
    up_.reset();
    mouseDown_.reset();
    mouseUp_.reset();
    padDown_.reset();
    padUp_.reset();
    uiActions_.clear();
    presses_.clear();

    // Taps sent while SDL's event queue is not running arrive now, as the window's would.
    for (const std::vector<unsigned char>& raw : std::exchange(pendingOsEvents_, {}))
        FeedSdlEvent(raw.data());

    // Fingers reported as lifted last frame are gone; a tap that went down and up between
    // two frames was reported as Began and ends now.
    std::erase_if(fingers_, [](const Finger& f) { return f.lifted; });
    for (Finger& f : fingers_) {
        if (f.liftNextFrame) {
            f.lifted = true;
            f.liftNextFrame = false;
        }
    }

    // Script lines of this frame (and any a late load skipped over) join the queue after
    // the window's events.
    while (scriptNext_ < script_.size() && script_[scriptNext_].frame <= Time::frameCount()) {
        Push(script_[scriptNext_].event);
        ++scriptNext_;
    }
    std::vector<Event> events = std::exchange(queue_, {});
    for (const Event& e : events) {
        if (recorder_)
            if (std::string line = WriteScriptLine(Time::frameCount(), e); !line.empty())
                recorder_(line);
        Apply(e);
    }

    UpdateTouches();
    mouseDelta_ = std::exchange(mouseMotion_, Vec2{0});
    // The frame that is starting has not been timed yet; the previous one is the best guess.
    const float dt =
        Time::unscaledDeltaTime() > 0.0f ? Time::unscaledDeltaTime() : kNominalFrameSeconds;
    UpdateAxes(dt);
}

void InputSystem::Apply(const Event& e) {
    std::visit(
        [this](const auto& ev) {
            using T = std::decay_t<decltype(ev)>;
            if constexpr (std::is_same_v<T, input_event::Key>) {
                SetKeyState(ev.key, ev.down);
            } else if constexpr (std::is_same_v<T, input_event::ReleaseAll>) {
                ReleaseEverything();
            } else if constexpr (std::is_same_v<T, input_event::MouseMove>) {
                MoveMouseTo(ev.position);
            } else if constexpr (std::is_same_v<T, input_event::MouseMotion>) {
                mousePosition_ = ev.position;
                mouseMotion_ += ev.motion;
            } else if constexpr (std::is_same_v<T, input_event::MouseButton>) {
                SetMouseButtonState(ev.button, ev.down);
            } else if constexpr (std::is_same_v<T, input_event::Finger>) {
                switch (ev.phase) {
                    case TouchPhase::Began:
                        FingerDown(ev.id, ev.position);
                        break;
                    case TouchPhase::Moved:
                    case TouchPhase::Stationary:
                        FingerMove(ev.id, ev.position);
                        break;
                    case TouchPhase::Ended:
                        FingerUp(ev.id, ev.position, false);
                        break;
                    case TouchPhase::Canceled:
                        FingerUp(ev.id, ev.position, true);
                        break;
                }
            } else if constexpr (std::is_same_v<T, input_event::Touches>) {
                for (Finger& f : fingers_) {
                    const bool listed =
                        std::any_of(ev.touches.begin(), ev.touches.end(),
                                    [&](const Touch& t) { return t.fingerId == f.id; });
                    if (!listed) FingerUp(f.id, f.position, false);
                }
                for (const Touch& t : ev.touches) {
                    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
                        FingerUp(t.fingerId, t.position, t.phase == TouchPhase::Canceled);
                    else
                        FingerMove(t.fingerId, t.position);
                }
            } else if constexpr (std::is_same_v<T, input_event::Accel>) {
                accel_ = ev.g;
            } else if constexpr (std::is_same_v<T, input_event::PadButton>) {
                SetPadButtonState(ev.button, ev.down);
                UpdatePadKeys();
            } else if constexpr (std::is_same_v<T, input_event::PadAxis>) {
                if (ev.axis == GamepadAxis::Count) return;
                padAxes_[Index(ev.axis)] =
                    std::clamp(ev.value, IsTrigger(ev.axis) ? 0.0f : -1.0f, 1.0f);
                UpdatePadKeys();
            } else if constexpr (std::is_same_v<T, input_event::AxisOverride>) {
                std::erase_if(axisOverrides_, [&](const auto& o) { return o.first == ev.name; });
                if (ev.value) axisOverrides_.emplace_back(ev.name, *ev.value);
            } else if constexpr (std::is_same_v<T, input_event::Tap>) {
                TapAt(ev.position);
            } else if constexpr (std::is_same_v<T, input_event::Focus>) {
                if (Engine* e = engine()) e->SetFocused(ev.focused);
            } else if constexpr (std::is_same_v<T, input_event::ScreenSize>) {
                if (Engine* e = engine()) {
                    e->screen.width = ev.width;
                    e->screen.height = ev.height;
                }
            } else if constexpr (std::is_same_v<T, UiAction>) {
                uiActions_.push_back(ev);
            }
        },
        e.data);
}

void InputSystem::HoldPointer(const void* layer) {
    if (std::find(pointerHolders_.begin(), pointerHolders_.end(), layer) == pointerHolders_.end())
        pointerHolders_.push_back(layer);
}

void InputSystem::ReleasePointer(const void* layer) {
    std::erase(pointerHolders_, layer);
}

void InputSystem::SetKeyState(KeyCode key, bool down, KeySource source) {
    if (key == KeyCode::None || key == KeyCode::Count) return;
    const std::size_t k = Index(key);
    const bool was = held_[k];
    holders_[k] = down ? (holders_[k] | source) : (holders_[k] & ~source);
    const bool now = holders_[k] != 0;
    if (now && !was) down_[k] = true;
    if (!now && was) up_[k] = true;
    held_[k] = now;
}

void InputSystem::UpdatePadKeys() {
    // A key a pad stands for is held while any of its pad controls is.
    std::bitset<kKeys> want;
    for (const PadKey& p : kPadKeys)
        if (padButtons_[Index(p.button)]) want[Index(p.key)] = true;
    for (const PadAxisKey& p : kPadAxisKeys) {
        const float travel = padAxes_[Index(p.axis)] * p.sign;
        const bool trigger = IsTrigger(p.axis);
        const bool held = (holders_[Index(p.key)] & kPad) != 0;
        const float threshold = trigger ? (held ? kTriggerReleaseAt : kTriggerPressAt)
                                        : (held ? kPadReleaseAt : kPadPressAt);
        if (travel >= threshold) want[Index(p.key)] = true;
    }
    for (std::size_t k = 0; k < kKeys; ++k) {
        const bool byPad = (holders_[k] & kPad) != 0;
        if (want[k] != byPad) SetKeyState(static_cast<KeyCode>(k), want[k], kPad);
    }
}

void InputSystem::ReleaseEverything() {
    for (std::size_t k = 0; k < kKeys; ++k)
        if (held_[k]) SetKeyState(static_cast<KeyCode>(k), false, KeySource(kKeyboard | kPad));
    for (int b = 0; b < 3; ++b) SetMouseButtonState(b, false);
    for (std::size_t b = 0; b < kPadButtons; ++b)
        SetPadButtonState(static_cast<GamepadButton>(b), false);
    padAxes_.fill(0.0f);
    // Fingers still down are cancelled; the OS will not tell us when they lift.
    std::vector<int> down;
    for (const Finger& f : fingers_)
        if (!f.lifted && !f.liftNextFrame) down.push_back(f.id);
    for (int id : down)
        if (Finger* f = FindFinger(id)) FingerUp(id, f->position, true);
    sdlFingers_.clear();
}

std::vector<Touch> InputSystem::fingersDown() const {
    std::vector<Touch> out;
    for (const Finger& f : fingers_)
        if (!f.lifted && !f.liftNextFrame)
            out.push_back({.fingerId = f.id, .position = f.position});
    return out;
}

void InputSystem::SetPadButtonState(GamepadButton b, bool down) {
    if (b == GamepadButton::Count) return;
    const std::size_t i = Index(b);
    if (down && !padButtons_[i]) padDown_[i] = true;
    if (!down && padButtons_[i]) padUp_[i] = true;
    padButtons_[i] = down;
}

void InputSystem::SetMouseButtonState(int button, bool down) {
    if (button < 0 || button > 2) return;
    if (mouseHeld_[button] == down) return;
    if (down)
        mouseDown_[button] = true;
    else
        mouseUp_[button] = true;
    mouseHeld_[button] = down;
    if (button == 0) presses_.push_back({.position = mousePosition_, .down = down});
}

void InputSystem::MoveMouseTo(Vec2 position) {
    mouseMotion_ += position - mousePosition_;
    mousePosition_ = position;
}

InputSystem::Finger* InputSystem::FindFinger(int id) {
    // A finger that already lifted (reported or not) is not on the screen any more.
    for (Finger& f : fingers_)
        if (f.id == id && !f.lifted && !f.liftNextFrame) return &f;
    return nullptr;
}

void InputSystem::FingerDown(int id, Vec2 position) {
    if (Finger* f = FindFinger(id)) {
        f->position = position;
        return;
    }
    // A finger down again with the id of one that lifted this frame is a new touch: two
    // taps between two frames are two taps.
    Finger f;
    f.id = id;
    f.position = f.reported = position;
    fingers_.push_back(f);
    presses_.push_back({.finger = true, .fingerId = id, .position = position, .down = true});
}

void InputSystem::FingerMove(int id, Vec2 position) {
    if (Finger* f = FindFinger(id)) {
        f->position = position;
        return;
    }
    // A finger first heard of when it moves (a script that skips "began") touches down there.
    FingerDown(id, position);
}

void InputSystem::FingerUp(int id, Vec2 position, bool canceled) {
    Finger* f = FindFinger(id);
    if (!f) return;
    f->position = position;
    f->canceled = canceled;
    presses_.push_back({.finger = true, .fingerId = id, .position = position, .down = false});
    // Every touch is seen at least once as Began, even a tap shorter than a frame.
    if (f->isNew)
        f->liftNextFrame = true;
    else
        f->lifted = true;
}

void InputSystem::UpdateTouches() {
    touches_.clear();
    for (Finger& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        if (f.isNew) {
            t.phase = TouchPhase::Began;
            f.isNew = false;
        } else {
            t.deltaPosition = f.position - f.reported;
            if (f.lifted)
                t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            else
                t.phase = t.deltaPosition == Vec2{0} ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        f.reported = f.position;
        touches_.push_back(t);
    }
}

float InputSystem::KeyboardAxis(KeyCode plus, KeyCode plusAlt, KeyCode minus,
                                KeyCode minusAlt) const {
    // Only the keyboard's keys: a pad's own stick already gives its analog value.
    auto held = [this](KeyCode k) { return (holders_[Index(k)] & kKeyboard) != 0; };
    const bool p = held(plus) || held(plusAlt);
    const bool m = held(minus) || held(minusAlt);
    return (p ? 1.0f : 0.0f) - (m ? 1.0f : 0.0f);
}

void InputSystem::UpdateAxes(float dt) {
    auto target = [this](KeyCode plus, KeyCode plusAlt, KeyCode minus, KeyCode minusAlt) {
        return KeyboardAxis(plus, plusAlt, minus, minusAlt);
    };
    horizontal_ = Ease(horizontal_,
                       target(KeyCode::RightArrow, KeyCode::D, KeyCode::LeftArrow, KeyCode::A), dt);
    vertical_ =
        Ease(vertical_, target(KeyCode::UpArrow, KeyCode::W, KeyCode::DownArrow, KeyCode::S), dt);

    const float tiltTarget = Stronger(target(KeyCode::E, KeyCode::None, KeyCode::Q, KeyCode::None),
                                      DeadZone(padAxes_[Index(GamepadAxis::LeftX)]));
    simulatedTilt_ = MoveTowards(simulatedTilt_, tiltTarget, kAxisSensitivity * dt);
}

float InputSystem::axis(std::string_view name, bool raw) const {
    for (const auto& [axisName, value] : axisOverrides_)
        if (axisName == name) return value;
    auto keys = [this](KeyCode plus, KeyCode plusAlt, KeyCode minus, KeyCode minusAlt) {
        return KeyboardAxis(plus, plusAlt, minus, minusAlt);
    };
    if (name == "Horizontal") {
        const float k = raw ? keys(KeyCode::RightArrow, KeyCode::D, KeyCode::LeftArrow, KeyCode::A)
                            : horizontal_;
        return Stronger(k, DeadZone(padAxes_[Index(GamepadAxis::LeftX)]));
    }
    if (name == "Vertical") {
        const float k =
            raw ? keys(KeyCode::UpArrow, KeyCode::W, KeyCode::DownArrow, KeyCode::S) : vertical_;
        return Stronger(k, DeadZone(padAxes_[Index(GamepadAxis::LeftY)]));
    }
    if (name == "Mouse X") return mouseDelta_.x;
    if (name == "Mouse Y") return mouseDelta_.y;
    return 0.0f;
}

bool InputSystem::button(std::string_view name, int which) const {
    for (const ButtonBinding& b : kButtons) {
        if (b.name != name) continue;
        auto read = [&](const auto& held, const auto& down, const auto& up, std::size_t i) {
            return which == 0 ? held[i] : (which == 1 ? down[i] : up[i]);
        };
        bool on = read(held_, down_, up_, Index(b.key));
        if (b.altKey != KeyCode::None) on = on || read(held_, down_, up_, Index(b.altKey));
        if (b.padButton >= 0)
            on = on || read(padButtons_, padDown_, padUp_, static_cast<std::size_t>(b.padButton));
        if (b.mouseButton >= 0)
            on = on ||
                 read(mouseHeld_, mouseDown_, mouseUp_, static_cast<std::size_t>(b.mouseButton));
        return on;
    }
    return false;
}

bool InputSystem::mouseButton(int b, int which) const {
    if (b < 0 || b > 2) return false;
    return which == 0 ? mouseHeld_[b] : (which == 1 ? mouseDown_[b] : mouseUp_[b]);
}

Vec3 InputSystem::acceleration() const {
    if (accel_) return *accel_;
    // No sensor: a phone lying flat, tilted about its long axis by Q/E or the left stick.
    const float angle = simulatedTilt_ * kMaxSimulatedTiltDegrees * math::kDeg2Rad;
    return {std::sin(angle), 0.0f, -std::cos(angle)};
}
