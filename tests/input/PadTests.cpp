// A gamepad through SDL's game-controller layer, on SDL's virtual joystick: what each
// control acts as, analog values kept, plugging in and out during play.

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input/VirtualPad.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "support/SceneFixture.h"

namespace {

// Checks the mapping from a pad's controls to keys and analog axes, with a virtual pad at one end
// and the static Input queries at the other. A test sets a control on the pad, then calls Frame,
// which passes the resulting SDL events to the input system and steps the engine; only after that
// do the queries show the change. Each test gets its own engine, input system and pad, so no key
// stays held from one test to the next. Plug must be followed by a Frame before a control moves,
// so that SDL learns the resting positions.
class PadTest : public ::testing::Test {
protected:
    // SDL's controller subsystem has to be running before a test attaches the virtual joystick.
    PadTest() {
        SDL_Init(SDL_INIT_GAMECONTROLLER);
        fixture.engine.AddSystem(input);
    }
    // The pad is unplugged here, not left to its own destructor, because members are destroyed
    // after this body and SDL has already quit by then. The Frame in between drains the removal
    // events while SDL is still up.
    ~PadTest() override {
        fixture.engine.RemoveSystem(input);
        pad.Unplug();
        Frame();
        SDL_Quit();
    }

    /// One frame as the game runs it: the window's events first, then the frame.
    void Frame(int frames = 1) {
        // The queue is emptied before every step, so a change made on the pad reaches the same
        // frame's key state. With several frames, events are polled again before each one.
        for (int i = 0; i < frames; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) input.FeedSdlEvent(&e);
            fixture.Step();
        }
    }

    SceneFixture fixture;
    InputSystem input;
    VirtualPad pad;
};

TEST_F(PadTest, EachControlActsAsTheKeyTheGameReads) {
    ASSERT_TRUE(pad.Plug()) << SDL_GetError();
    Frame();
    ASSERT_TRUE(input.gamepadConnected());
    struct Case {
        const char* what;
        std::function<void(VirtualPad&, bool)> set;
        KeyCode key;
    };
    // Captures the button by value, since the returned setter outlives this call.
    auto button = [](SDL_GameControllerButton b) {
        return [b](VirtualPad& p, bool on) { p.Button(b, on); };
    };
    const std::vector<Case> cases = {
        {"right trigger: throttle",
         [](VirtualPad& p, bool on) { p.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, on ? 0.8f : 0); },
         KeyCode::UpArrow},
        {"left trigger: brake",
         [](VirtualPad& p, bool on) { p.Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, on ? 1.0f : 0); },
         KeyCode::DownArrow},
        {"left stick left",
         [](VirtualPad& p, bool on) { p.Stick(SDL_CONTROLLER_AXIS_LEFTX, on ? -0.9f : 0); },
         KeyCode::LeftArrow},
        {"left stick right",
         [](VirtualPad& p, bool on) { p.Stick(SDL_CONTROLLER_AXIS_LEFTX, on ? 0.7f : 0); },
         KeyCode::RightArrow},
        {"A: handbrake", button(SDL_CONTROLLER_BUTTON_A), KeyCode::Space},
        {"right shoulder: gear up", button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), KeyCode::A},
        {"left shoulder: gear down", button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), KeyCode::Z},
        {"Y: camera", button(SDL_CONTROLLER_BUTTON_Y), KeyCode::C},
        {"start: pause", button(SDL_CONTROLLER_BUTTON_START), KeyCode::P},
        {"back: back", button(SDL_CONTROLLER_BUTTON_BACK), KeyCode::Escape},
        {"B: back", button(SDL_CONTROLLER_BUTTON_B), KeyCode::Escape},
        {"d-pad left", button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), KeyCode::LeftArrow},
    };
    // Each control goes through press, hold and release in three frames. The release matters to
    // the next case too: two controls share Escape and two share LeftArrow, and a key still down
    // would give no new GetKeyDown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(pad, true);
        Frame();
        EXPECT_TRUE(Input::GetKeyDown(c.key));
        EXPECT_TRUE(Input::GetKey(c.key));
        Frame();
        EXPECT_TRUE(Input::GetKey(c.key));
        EXPECT_FALSE(Input::GetKeyDown(c.key)) << "held, not pressed again";
        c.set(pad, false);
        Frame();
        EXPECT_TRUE(Input::GetKeyUp(c.key));
        EXPECT_FALSE(Input::GetKey(c.key));
    }
}

TEST_F(PadTest, AnalogTravelStaysReadableAndTheKeysDoNotChatter) {
    ASSERT_TRUE(pad.Plug()) << SDL_GetError();
    Frame();
    // The pad turns 0.6 of trigger travel into 2 * 0.6 - 1 = 0.2 of the raw axis, about 6553, and
    // it must read back as 0.6. The tolerance covers the 16-bit rounding.
    pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.6f);
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTX, -0.6f);
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTY, -1.0f);  // SDL: up is negative
    Frame();
    EXPECT_NEAR(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 0.6f, 1e-3f);
    EXPECT_NEAR(Input::GetGamepadAxis(GamepadAxis::LeftX), -0.6f, 1e-3f);
    EXPECT_NEAR(Input::GetGamepadAxis(GamepadAxis::LeftY), 1.0f, 1e-3f) << "up is positive";
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.6f, 1e-3f) << "the stick, not a full key";
    EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    // Easing off a little, past the press point but not the release point, keeps the keys.
    pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.2f);
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTX, -0.4f);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::UpArrow));
    // With the step before, these values bracket the release points: the trigger still holds its
    // key at 0.2 and lets go at 0.05, the stick holds at 0.4 and lets go at 0.1.
    pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.05f);
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTX, -0.1f);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::UpArrow));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
}

TEST_F(PadTest, TheKeyboardAndThePadHoldAKeyTogether) {
    ASSERT_TRUE(pad.Plug()) << SDL_GetError();
    Frame();
    // Set directly on the input system, without an SDL event, and given a frame so that the key is
    // already held when the trigger joins in.
    input.SetKey(KeyCode::UpArrow, true);
    Frame();
    pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::UpArrow)) << "already held by the keyboard";
    pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow)) << "the keyboard still holds it";
    input.SetKey(KeyCode::UpArrow, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::UpArrow));
}

TEST_F(PadTest, PluggedInDuringPlayItDrivesUnpluggedItLetsGo) {
    Frame(3);
    EXPECT_FALSE(input.gamepadConnected());
    ASSERT_TRUE(pad.Plug()) << SDL_GetError();
    Frame();
    EXPECT_TRUE(input.gamepadConnected());
    EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow)) << "a resting trigger is not a press";
    pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow));
    // The trigger is still fully pulled here, so no release comes from the pad itself; the key-up
    // has to follow from the removal.
    pad.Unplug();
    Frame();
    EXPECT_FALSE(input.gamepadConnected());
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::UpArrow)) << "no throttle stuck on";
    EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 0.0f);
    // Attaching again gives a joystick with a new SDL instance id, so the input system must open
    // it afresh and not wait for the old one.
    ASSERT_TRUE(pad.Plug()) << SDL_GetError();
    Frame();
    EXPECT_TRUE(input.gamepadConnected());
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
}

TEST_F(PadTest, FocusLossLetsGoAndFocusBackReadsThePadAgain) {
    ASSERT_TRUE(pad.Plug()) << SDL_GetError();
    Frame();
    pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    Frame();
    ASSERT_TRUE(Input::GetKey(KeyCode::UpArrow));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Fed by hand because the test opens no window that could lose focus.
    input.FeedSdlEvent(&e);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));
    EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 0.0f);
    // Back in front with the trigger still pulled: the pad is read again.
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    // The trigger has not moved since the focus was lost, so SDL queues no new axis event; the
    // value 1.0 can only come back by reading the pad's current state.
    input.FeedSdlEvent(&e);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow));
    EXPECT_NEAR(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 1.0f, 1e-3f);
}

}  // namespace
