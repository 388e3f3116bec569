#pragma once
// The input state behind the Input facade, owned by the app and added to the engine.
// Events from the window (SDL), an input script and test setters all land in one queue
// and take effect at the next BeginFrame, which works out this frame's downs and ups,
// touch phases, mouse movement and axis easing. So a script, a test and a real finger
// give the same touches, ids and phases.
//
// Nothing the player does between two frames is lost: a key pressed and released within
// one frame reads as both down and up that frame, and every press and release of the
// mouse or a finger is also kept in order (pointerPresses), so the UI sees a click for a
// press and release that fell between two frames, and two taps for two.
//
// A gamepad acts as the keys the driving controls read (the left stick and the d-pad as
// the arrows, the right trigger as Up, the left trigger as Down, and so on; see
// kPadKeys in InputSystem.cpp), while its analog values stay readable as axes.

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Result.h"
#include "platform/input/Input.h"

class InputSystem final : public EngineSystem {
public:
    /// A scripted action on a UI element, for the UI event system to deliver this frame.
    struct UiAction {
        /// Press, Release and Click act on the element directly; Tap becomes real finger
        /// events at the element's screen position, hit-tested like a player's finger.
        enum class Kind { Press, Release, Click, Tap } kind = Kind::Click;
        std::string path;  ///< object path of the element, "Canvas/GazPedal"
        bool hasAt = false;
        Vec2 at{0};  ///< in the element's local units; its centre when !hasAt
    };

    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    static constexpr ServiceSlot kSlot = ServiceSlot::Input;
    ServiceSlot slot() const override { return kSlot; }
    int order() const override { return OrderOf(SystemOrder::Input); }
    void BeginFrame() override;

    /// Translates one SDL_Event (passed as a pointer to keep SDL out of this header).
    void FeedSdlEvent(const void* sdlEvent);

    /// Loads a script of JSON lines, one action each, applied at the start of its frame
    /// (Time::frameCount(), the first frame is 1). Replaces any script loaded before.
    Result<void> LoadScript(const std::string& path);
    /// The same from text; `source` names it in error messages.
    Result<void> LoadScriptText(std::string_view text, const std::string& source);

    // Test setters, applied at the next BeginFrame.
    void SetKey(KeyCode key, bool down);
    /// The fingers on the screen from now on: listed fingers are down at their positions
    /// (phase Ended or Canceled lifts one); fingers not listed are lifted.
    void SetTouches(std::vector<Touch> touches);
    void SetMouse(Vec2 position, int button, bool down);
    void SetMousePosition(Vec2 position);
    void SetAcceleration(Vec3 g);
    void SetGamepadButton(GamepadButton b, bool down);
    void SetGamepadAxis(GamepadAxis a, float value);
    /// Holds a virtual axis at `value` until cleared (nullopt), as a script's "axis" line.
    void SetAxisOverride(std::string_view name, std::optional<float> value);

    /// While set, the window's events (keys, mouse, fingers, pads) are dropped: a replay
    /// drives from its recorded input only.
    void SetWindowInputIgnored(bool ignored);

    /// Called with every input event as it takes effect, written as a line of an input
    /// script for the frame it took effect in, so a drive can be recorded and played again
    /// from its script. A scripted finger tap is written as the finger events it becomes.
    /// An empty function stops recording.
    void SetRecorder(std::function<void(const std::string& line)> recorder);

    /// This frame's scripted UI actions; the UI event system takes them once per frame.
    std::vector<UiAction> TakeUiActions();

    /// A finger tap at a screen point (px, origin bottom-left) as the window would report
    /// it: a finger down and up, sent as SDL events, seen from the next frame on. Without
    /// SDL's event queue (headless runs) the same events are fed in at the next BeginFrame.
    void TapAt(Vec2 screenPx);

    /// The mouse's left button or a finger going down or up, in the order it happened.
    struct PointerPress {
        bool finger = false;  ///< a finger (fingerId) or else the mouse's left button
        int fingerId = 0;
        Vec2 position{0};  ///< px, origin bottom-left, where it happened
        bool down = false;
    };
    /// Every press and release of this frame, in order.
    const std::vector<PointerPress>& pointerPresses() const { return presses_; }
    /// Fingers down now (lifted ones excluded, even before their Ended phase is reported),
    /// as fingerId and position; phases are not filled in.
    std::vector<Touch> fingersDown() const;

    /// A layer over the whole screen (a full-screen ad) takes the pointer while it is
    /// open: the UI event system and the GUI pass give nothing beneath it a press, and a
    /// pointer pressed while it is open stays the layer's until lifted. The layer reads
    /// the pointers itself (pointerPresses, fingersDown). Several layers may hold at once.
    void HoldPointer(const void* layer);
    void ReleasePointer(const void* layer);
    bool pointerHeld() const { return !pointerHolders_.empty(); }

    // What the facade reads.
    bool key(KeyCode k) const { return held_[Index(k)]; }
    bool keyDown(KeyCode k) const { return down_[Index(k)]; }
    bool keyUp(KeyCode k) const { return up_[Index(k)]; }
    float axis(std::string_view name, bool raw) const;
    bool button(std::string_view name, int which) const;  ///< which: 0 held, 1 down, 2 up
    Vec2 mousePosition() const { return mousePosition_; }
    bool mouseButton(int b, int which) const;
    const std::vector<Touch>& touches() const { return touches_; }
    Vec3 acceleration() const;
    /// Whether a gamepad is open (plugged in and recognised).
    bool gamepadConnected() const { return controller_ != nullptr; }
    bool gamepadButton(GamepadButton b) const { return padButtons_[Index(b)]; }
    float gamepadAxis(GamepadAxis a) const { return padAxes_[Index(a)]; }

    /// Queued input and script lines; defined inside the input module only.
    struct Event;
    struct ScriptLine;

private:
    std::vector<const void*> pointerHolders_;

    /// A finger on the screen, as the events left it.
    struct Finger {
        int id = 0;
        Vec2 position{0};     ///< px, origin bottom-left
        Vec2 reported{0};     ///< position reported last frame
        bool isNew = true;    ///< not reported yet: Began this frame
        bool lifted = false;  ///< Ended (or Canceled) this frame
        bool canceled = false;
        bool liftNextFrame = false;  ///< went down and up between two frames
    };

    template <class E>
    static std::size_t Index(E e) {
        return static_cast<std::size_t>(e);
    }
    static Result<std::vector<ScriptLine>> ParseScript(std::string_view text,
                                                       const std::string& source);
    /// The script line that applies `e` at `frame`; empty for an event that is recorded
    /// as what it becomes (a tap).
    static std::string WriteScriptLine(std::int64_t frame, const Event& e);
    void Push(Event e);
    void Apply(const Event& e);
    void UpdateTouches();
    void UpdateAxes(float dt);
    /// Who holds a key: a key is held while any source holds it.
    enum KeySource : std::uint8_t { kKeyboard = 1, kPad = 2 };
    void SetKeyState(KeyCode key, bool down, KeySource source = kKeyboard);
    void UpdatePadKeys();
    float KeyboardAxis(KeyCode plus, KeyCode plusAlt, KeyCode minus, KeyCode minusAlt) const;
    void ReleaseEverything();
    void SetPadButtonState(GamepadButton b, bool down);
    void SetMouseButtonState(int button, bool down);
    void MoveMouseTo(Vec2 position);
    void FingerDown(int id, Vec2 position);
    void FingerMove(int id, Vec2 position);
    void FingerUp(int id, Vec2 position, bool canceled);
    Finger* FindFinger(int id);
    /// Small finger id for an SDL finger: the lowest one not on the screen.
    int SdlFingerId(std::int64_t sdlFinger, bool allocate);
    void OpenSdlDevices();
    void CloseSdlDevices();
    void OpenController(int deviceIndex);
    /// Re-reads the open pad's sticks and buttons (events are not delivered while the
    /// window is in the background).
    void ResyncController();
    bool IsOpenController(int instanceId) const;

    static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
    static constexpr std::size_t kPadButtons = static_cast<std::size_t>(GamepadButton::Count);
    std::bitset<kKeys> held_, down_, up_;
    std::array<std::uint8_t, kKeys> holders_{};  ///< KeySource bits per key
    std::bitset<3> mouseHeld_, mouseDown_, mouseUp_;
    Vec2 mousePosition_{0};
    Vec2 mouseMotion_{0};  ///< px moved since the last BeginFrame
    Vec2 mouseDelta_{0};   ///< px moved in this frame

    std::vector<Finger> fingers_;  ///< in the order they touched down
    std::vector<Touch> touches_;
    std::unordered_map<std::int64_t, int> sdlFingers_;

    std::bitset<kPadButtons> padButtons_, padDown_, padUp_;
    std::array<float, static_cast<std::size_t>(GamepadAxis::Count)> padAxes_{};

    std::optional<Vec3> accel_;      ///< g, from a sensor, a script or a test
    bool padAccelerometer_ = false;  ///< the open pad reports its tilt
    float simulatedTilt_ = 0.0f;     ///< -1..1, Q/E or the left stick when there is no sensor
    float horizontal_ = 0.0f;        ///< eased key axes
    float vertical_ = 0.0f;
    std::vector<std::pair<std::string, float>> axisOverrides_;  ///< held by a script

    std::vector<Event> queue_;
    std::function<void(const std::string&)> recorder_;
    bool windowInputIgnored_ = false;
    std::vector<ScriptLine> script_;
    std::size_t scriptNext_ = 0;
    std::vector<UiAction> uiActions_;
    std::vector<PointerPress> presses_;
    std::vector<std::vector<unsigned char>> pendingOsEvents_;  ///< SDL_Events, headless taps
    std::int64_t nextTapFinger_ = 1;
    int displayOrientation_ = 0;  ///< SDL_DisplayOrientation of the screen

    void* controller_ = nullptr;  ///< SDL_GameController*
    void* sensor_ = nullptr;      ///< SDL_Sensor*, the accelerometer
    bool sdlDevicesOpened_ = false;
};
