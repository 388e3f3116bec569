/*
 * Feeds an InputSystem with key, mouse, touch, gamepad, sensor, script and SDL events, advances an
 * engine frame by frame, and checks what a game reads afterwards. Events go in before a step, the
 * step turns them into that frame's state, and the reads come after it, mostly through the static
 * Input functions; putting a read before the step would test the previous frame. Tests that share
 * a fixture also share one InputSystem for their whole body, so keys and axes left set carry into
 * later steps. The rest check the errors for malformed scripts, how the input module starts and
 * stops, and that a recorded session plays back frame for frame.
 */
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/AppOptions.h"
#include "platform/core/AppModule.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "support/SceneFixture.h"

namespace {

using ::testing::HasSubstr;

// Keeps one input system attached to the fixture's engine for the length of a test, so the static
// Input functions have something to read.
class InputTest : public ::testing::Test {
protected:
    InputTest() { fixture.engine.AddSystem(input); }
    // Runs before the members are destroyed, so the engine lets go of the system while both still
    // exist. The input member is declared last and would otherwise be destroyed first, with the
    // engine still alive and the system still added to it.
    ~InputTest() override { fixture.engine.RemoveSystem(input); }

    void Step(int frames = 1) { fixture.Step(frames); }
    // Loads script text under a made-up file name and reports the loader's message if it is
    // refused. A failed ASSERT returns from this helper only, so the calling test carries on after
    // it.
    void Script(const std::string& text) {
        Result<void> loaded = input.LoadScriptText(text, "test.jsonl");
        ASSERT_TRUE(loaded.ok()) << loaded.error();
    }

    SceneFixture fixture;
    InputSystem input;
};

// What one frame looked like to the game, for comparing whole sequences.
struct Held {
    // The three flags are independent: a press and release within one frame reads as held false
    // with both down and up true.
    bool held, down, up;
    bool operator==(const Held&) const = default;
};
// GoogleTest prints mismatching values through this operator, so a failed sequence shows named
// flags instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Held& h) {
    return o << "{held " << h.held << ", down " << h.down << ", up " << h.up << "}";
}

TEST(InputWithoutSystem, ReadsNothing) {
    // An engine without an input system, and no engine at all, read the same.
    SceneFixture fixture;
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::acceleration(), Vec3(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(0));
}

// Every way of pressing something: held while down, down and up for exactly one frame.
TEST_F(InputTest, DownsAndUpsLastOneFrame) {
    // Pairs one way of feeding a press with the way the game would read it, so a single loop can
    // put every source through the same sequence.
    struct Source {
        const char* name;
        std::function<void(InputSystem&, bool)> set;
        std::function<Held()> read;
    };
    const std::vector<Source> sources = {
        {"key", [](InputSystem& in, bool d) { in.SetKey(KeyCode::LeftShift, d); },
         [] {
             return Held{Input::GetKey(KeyCode::LeftShift), Input::GetKeyDown(KeyCode::LeftShift),
                         Input::GetKeyUp(KeyCode::LeftShift)};
         }},
        {"Jump from Space", [](InputSystem& in, bool d) { in.SetKey(KeyCode::Space, d); },
         [] {
             return Held{Input::GetButton("Jump"), Input::GetButtonDown("Jump"),
                         Input::GetButtonUp("Jump")};
         }},
        {"Jump from the gamepad",
         [](InputSystem& in, bool d) { in.SetGamepadButton(GamepadButton::South, d); },
         [] {
             return Held{Input::GetButton("Jump"), Input::GetButtonDown("Jump"),
                         Input::GetButtonUp("Jump")};
         }},
        {"right mouse button",
         [](InputSystem& in, bool d) {
             // The position stays the same for press and release, so only the button changes.
             in.SetMouse({10, 10}, 1, d);
         },
         [] {
             return Held{Input::GetMouseButton(1), Input::GetMouseButtonDown(1),
                         Input::GetMouseButtonUp(1)};
         }},
    };
    // The sources share one input system, so each sequence has to end at rest. The two Jump rows
    // show why: if Space were still down when the gamepad row began, its press would not start
    // from a released button.
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        std::vector<Held> seen;
        // The press is held over two steps: the first reads held and down, the second held only.
        // The release then gives one frame of up, and the step after it reads nothing.
        s.set(input, true);
        Step();
        seen.push_back(s.read());
        Step();
        seen.push_back(s.read());
        s.set(input, false);
        Step();
        seen.push_back(s.read());
        Step();
        seen.push_back(s.read());
        // A press shorter than a frame still shows as a down and an up.
        s.set(input, true);
        s.set(input, false);
        Step();
        seen.push_back(s.read());
        Step();
        seen.push_back(s.read());
        EXPECT_THAT(seen,
                    ::testing::ElementsAre(Held{true, true, false}, Held{true, false, false},
                                           Held{false, false, true}, Held{false, false, false},
                                           Held{false, true, true}, Held{false, false, false}));
    }
}

TEST_F(InputTest, ScriptLinesApplyAtTheStartOfTheirFrame) {
    // Out of order on purpose: lines are applied by frame, not by position in the file.
    Script(R"({"frame": 5, "key": "UpArrow", "down": false}
{"frame": 3, "key": "UpArrow", "down": true}

{"frame": 4, "accel": [0.5, 0, -0.5]}
{"frame": 4, "click": "Canvas/GazPedal", "at": [10, -20]}
{"frame": 4, "press": "Canvas/FrenPedal"}
)");
    std::vector<Held> keys;
    std::vector<std::vector<InputSystem::UiAction>> actions;
    // Script frames are matched against the engine's frame count, and the first step is frame 1.
    // The check on Time::frameCount keeps the loop counter and the script's numbers in agreement,
    // so a shift shows up here and not as a puzzling key mismatch.
    for (int frame = 1; frame <= 6; ++frame) {
        Step();
        ASSERT_EQ(Time::frameCount(), frame);
        keys.push_back({Input::GetKey(KeyCode::UpArrow), Input::GetKeyDown(KeyCode::UpArrow),
                        Input::GetKeyUp(KeyCode::UpArrow)});
        // Taken in each frame because actions nobody takes are gone after the next step;
        // collecting them once after the loop would find nothing from frame 4.
        actions.push_back(input.TakeUiActions());
        if (frame == 3) {
            EXPECT_EQ(Input::acceleration(), Vec3(0, 0, -1)) << "flat until told";
        }
        if (frame == 4) {
            EXPECT_EQ(Input::acceleration(), Vec3(0.5f, 0, -0.5f));
        }
    }
    EXPECT_THAT(keys, ::testing::ElementsAre(Held{false, false, false}, Held{false, false, false},
                                             Held{true, true, false}, Held{true, false, false},
                                             Held{false, false, true}, Held{false, false, false}));
    // The list counts from 0 and frames from 1, so frame 4 is actions[3], the only entry that may
    // hold anything.
    for (int frame = 1; frame <= 6; ++frame)
        if (frame != 4) {
            EXPECT_TRUE(actions[frame - 1].empty()) << "frame " << frame;
        }
    // The two lines for frame 4 keep their order in the file: the click comes first and carries
    // its position, and the press, written without "at", reports hasAt as false.
    ASSERT_EQ(actions[3].size(), 2u);
    EXPECT_EQ(actions[3][0].kind, InputSystem::UiAction::Kind::Click);
    EXPECT_EQ(actions[3][0].path, "Canvas/GazPedal");
    EXPECT_TRUE(actions[3][0].hasAt);
    EXPECT_EQ(actions[3][0].at, Vec2(10, -20));
    EXPECT_EQ(actions[3][1].kind, InputSystem::UiAction::Kind::Press);
    EXPECT_FALSE(actions[3][1].hasAt);
    EXPECT_TRUE(input.TakeUiActions().empty()) << "actions are taken once";
}

TEST_F(InputTest, UntakenUiActionsDoNotCarryOver) {
    Script(R"({"frame": 1, "release": "Canvas/GazPedal"})");
    // The release belongs to frame 1 and is left untaken there; the second step must drop it, or a
    // late reader would act on an old event.
    Step(2);
    EXPECT_TRUE(input.TakeUiActions().empty());
}

// What the game sees of its first touch in one frame, together with the number of touches, so that
// a script run and a window run can be held against the same table.
struct TouchFrame {
    int count;
    int id;
    TouchPhase phase;
    Vec2 position;
    Vec2 delta;
};

// Steps first and reads second, so entry i describes the state after step i + 1. Once no touch is
// left, GetTouch(0) is out of range and returns a default touch, which is why the last expected
// row has count 0 yet still shows id 0 and Began.
std::vector<TouchFrame> RecordFirstTouch(SceneFixture& f, int frames) {
    std::vector<TouchFrame> out;
    for (int i = 0; i < frames; ++i) {
        f.Step();
        const Touch t = Input::GetTouch(0);
        out.push_back({Input::touchCount(), t.fingerId, t.phase, t.position, t.deltaPosition});
    }
    return out;
}

// Holds the one expected sequence for both the script and the window test, so the two input paths
// cannot drift apart. The delta is the change since the previous frame: going from (100, 200) to
// (130, 180) gives (30, -20) in the moved frame and zero again in the next.
void ExpectTouchLog(const std::vector<TouchFrame>& seen) {
    // Began, held still, moved, held still, lifted, gone.
    const std::vector<TouchFrame> expected = {
        {1, 0, TouchPhase::Began, {100, 200}, {0, 0}},
        {1, 0, TouchPhase::Stationary, {100, 200}, {0, 0}},
        {1, 0, TouchPhase::Moved, {130, 180}, {30, -20}},
        {1, 0, TouchPhase::Stationary, {130, 180}, {0, 0}},
        {1, 0, TouchPhase::Ended, {130, 180}, {0, 0}},
        {0, 0, TouchPhase::Began, {0, 0}, {0, 0}},
    };
    // Has to be an ASSERT, since the loop below indexes expected with positions from seen.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(seen[i].count, expected[i].count);
        EXPECT_EQ(seen[i].id, expected[i].id);
        EXPECT_EQ(seen[i].phase, expected[i].phase);
        // Compared with a tolerance because the window path divides pixels down to a 0 to 1 range
        // and multiplies them back up, which can leave a small rounding error.
        EXPECT_NEAR(seen[i].position.x, expected[i].position.x, 1e-3f);
        EXPECT_NEAR(seen[i].position.y, expected[i].position.y, 1e-3f);
        EXPECT_NEAR(seen[i].delta.x, expected[i].delta.x, 1e-3f);
        EXPECT_NEAR(seen[i].delta.y, expected[i].delta.y, 1e-3f);
    }
}

TEST_F(InputTest, TouchPhasesFromAScript) {
    // Frames 2 and 4 have no line on purpose: a finger that is down and gets no event must read as
    // Stationary, not repeat its last phase.
    Script(R"({"frame": 1, "touch": {"id": 0, "x": 100, "y": 200, "phase": "began"}}
{"frame": 3, "touch": {"id": 0, "x": 130, "y": 180, "phase": "moved"}}
{"frame": 5, "touch": {"id": 0, "x": 130, "y": 180, "phase": "ended"}})");
    ExpectTouchLog(RecordFirstTouch(fixture, 6));
}

// The window's finger events give the same touches as the script: same ids, positions
// (normalised, origin top-left, turned into pixels from the bottom-left) and phases.
TEST_F(InputTest, TouchPhasesFromTheWindowMatchTheScript) {
    fixture.engine.screen.width = 1000;
    fixture.engine.screen.height = 500;
    auto finger = [&](Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = 123456;  // SDL's ids are arbitrary; the game sees small ones
        e.tfinger.x = x / 1000.0f;
        // Turns a pixel height from the bottom into SDL's fraction from the top. With a height of
        // 500, y = 200 is sent as 1 - 200/500 = 0.6, and the game has to get back (1 - 0.6) * 500
        // = 200.
        e.tfinger.y = 1.0f - y / 500.0f;
        input.FeedSdlEvent(&e);
    };
    std::vector<TouchFrame> seen;
    finger(SDL_FINGERDOWN, 100, 200);
    // Steps one frame at a time so finger events can be slipped in just before the frame they
    // belong to. The finger goes down before the loop, which makes it part of frame 1, as in the
    // script.
    for (int frame = 1; frame <= 6; ++frame) {
        if (frame == 3) finger(SDL_FINGERMOTION, 130, 180);
        if (frame == 5) finger(SDL_FINGERUP, 130, 180);
        auto one = RecordFirstTouch(fixture, 1);
        seen.push_back(one[0]);
    }
    ExpectTouchLog(seen);
}

TEST_F(InputTest, TouchesKeepTheirIdsAndOrder) {
    // SetTouches takes the complete set of fingers now on the screen, so a finger left out of a
    // later call counts as lifted.
    input.SetTouches(
        {{.fingerId = 0, .position = {10, 10}}, {.fingerId = 1, .position = {50, 50}}});
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    // The first finger lifts; the second one stays second until the first is gone.
    input.SetTouches({{.fingerId = 1, .position = {60, 50}}});
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    // The lifted finger keeps its place at index 0 for its Ended frame, so finger 1 does not
    // change index while the game is still told about the lift. It moves up to index 0 one step
    // later.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vec2(10, 0));
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range reads a default touch";
}

TEST_F(InputTest, TapShorterThanAFrameIsSeenAsBeganThenEnded) {
    Script(R"({"frame": 2, "touch": {"id": 3, "x": 5, "y": 6, "phase": "began"}}
{"frame": 2, "touch": {"id": 3, "x": 5, "y": 6, "phase": "ended"}})");
    // Both events belong to frame 2, but a touch shows one phase per frame. Frame 2 therefore
    // reads Began, the Ended is held back to frame 3, and the touch is gone in frame 4.
    Step(2);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, SdlFingersGetTheLowestFreeId) {
    // Position is the same for all fingers here, as only ids and order matter.
    auto finger = [&](Uint32 type, SDL_FingerID id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = e.tfinger.y = 0.5f;
        input.FeedSdlEvent(&e);
    };
    finger(SDL_FINGERDOWN, 900);
    finger(SDL_FINGERDOWN, 901);
    Step();
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    finger(SDL_FINGERUP, 900);
    // This step is the Ended frame of finger 900. It must pass before the next finger goes down,
    // or id 0 would still be in use.
    Step();
    // Id 0 is free again only once its Ended frame has been seen.
    finger(SDL_FINGERDOWN, 902);
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    // The list is in order of arrival, not of id. Finger 901 has been down longer and stays first
    // with id 1, while the new finger 902 takes the free id 0 and goes to the end.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(InputTest, KeyAxesEaseInSnapOnReversalAndFallBack) {
    constexpr float kStep = 3.0f * SceneFixture::kFrame;  // 3 units/s
    // One stage of a continuous run: act changes the keys, then the given number of frames pass.
    // The axis and raw values are those expected at the end of the stage, and each row starts from
    // where the row before it stopped, so rows cannot be reordered or removed alone.
    struct Row {
        const char* what;
        std::function<void(InputSystem&)> act;
        int frames;
        float axis;
        float raw;
    };
    // The counts add up across rows: 1 frame and then 9 more make 10 * kStep. Later, 20 frames of
    // A reach -20 * kStep, and 5 frames after its release leave -(20 - 5) * kStep = -15 * kStep.
    // The raw value skips the easing and gives the direction of the held keys at once.
    const std::vector<Row> rows = {
        {"right held, first frame", [](InputSystem& in) { in.SetKey(KeyCode::RightArrow, true); },
         1, kStep, 1.0f},
        {"right held, 10 frames", [](InputSystem&) {}, 9, 10 * kStep, 1.0f},
        {"right held until full", [](InputSystem&) {}, 30, 1.0f, 1.0f},
        {"reversed to left: snaps through 0",
         [](InputSystem& in) {
             // The axis stands at 1 here. Plain easing would give 1 - kStep after a frame; the
             // reversal drops it to 0 first and then moves one step, giving -kStep.
             in.SetKey(KeyCode::RightArrow, false);
             in.SetKey(KeyCode::LeftArrow, true);
         },
         1, -kStep, -1.0f},
        {"left released: falls back", [](InputSystem& in) { in.SetKey(KeyCode::LeftArrow, false); },
         1, 0.0f, 0.0f},
        {"both held cancel out",
         [](InputSystem& in) {
             // A and D drive the same axis as the arrow keys. With both down the raw value is 0,
             // so the axis has no direction to ease towards.
             in.SetKey(KeyCode::A, true);
             in.SetKey(KeyCode::D, true);
         },
         5, 0.0f, 0.0f},
        {"A alone steers left", [](InputSystem& in) { in.SetKey(KeyCode::D, false); }, 20,
         -20 * kStep, -1.0f},
        {"released: 3 units/s back to rest", [](InputSystem& in) { in.SetKey(KeyCode::A, false); },
         5, -15 * kStep, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.act(input);
        Step(r.frames);
        EXPECT_NEAR(Input::GetAxis("Horizontal"), r.axis, 1e-4f);
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), r.raw);
        // Nothing here touches the other axis, so it must stay exactly at rest.
        EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    }
}

TEST_F(InputTest, StickAndScriptedAxesOverrideKeys) {
    input.SetGamepadAxis(GamepadAxis::LeftY, 0.1f);  // inside the dead zone
    Step();
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    // The dead zone applies only to the named axis; reading the gamepad axis directly still gives
    // the small value.
    EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftY), 0.1f);
    input.SetGamepadAxis(GamepadAxis::LeftY, 0.6f);
    Step();
    // Outside the dead zone the stick value passes through unscaled, and without the easing that
    // keys get: it is 0.6 after a single frame.
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.6f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.6f);

    // Frame numbers count from the engine's start, not from when the script is loaded. Two steps
    // have already run, so the next one is frame 3 and applies the first line at once.
    Script(R"({"frame": 3, "axis": "Horizontal", "value": -0.25}
{"frame": 5, "axis": "Horizontal", "value": null})");
    input.SetKey(KeyCode::RightArrow, true);
    Step();
    EXPECT_EQ(Input::GetAxis("Horizontal"), -0.25f) << "the script holds the axis";
    Step();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -0.25f) << "until changed again";
    Step();
    // Read raw because the right arrow's direction then shows at once, whatever value the easing
    // has reached.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f) << "null lets the keys back";
}

TEST_F(InputTest, MouseFromTheWindowIsFlippedToBottomLeft) {
    fixture.engine.screen.height = 720;
    auto motion = [&](int x, int y, int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        input.FeedSdlEvent(&e);
    };
    motion(100, 20, 0, 0);
    Step();
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 700));
    motion(104, 25, 4, 5);
    // Two motions in one frame must add up: 4 + 6 = 10 across and 5 + 5 = 10 down the window,
    // which reads as -10 once y points up. The position is simply the latest one, 720 - 30 = 690.
    motion(110, 30, 6, 5);
    Step();
    EXPECT_EQ(Input::mousePosition(), Vec2(110, 690));
    EXPECT_EQ(Input::GetAxis("Mouse X"), 10.0f);
    EXPECT_EQ(Input::GetAxis("Mouse Y"), -10.0f) << "moving down the window is negative";
    Step();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "no movement this frame";

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 200;
    click.button.y = 100;
    input.FeedSdlEvent(&click);
    // SDL's copy of a touch as a mouse click must not make a second pointer.
    SDL_Event fromTouch = click;
    // A different button is used so the copy can be told apart: had it been let through, mouse
    // button 1 would read as held.
    fromTouch.button.button = SDL_BUTTON_RIGHT;
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    input.FeedSdlEvent(&fromTouch);
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetButton("Fire1"));
    EXPECT_FALSE(Input::GetMouseButton(1));
    // The click alone moves the pointer, with no motion event before it: 720 - 100 = 620.
    EXPECT_EQ(Input::mousePosition(), Vec2(200, 620));
}

TEST_F(InputTest, KeysFromTheWindow) {
    auto key = [&](Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        input.FeedSdlEvent(&e);
    };
    key(SDL_KEYDOWN, SDLK_AC_BACK);
    key(SDL_KEYDOWN, SDLK_f);
    key(SDL_KEYDOWN, SDLK_3);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << "the back key is Escape";
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha3));
    // F has not been released since its first press, as is the case for real auto-repeat, so only
    // the repeat flag marks this event as no new press.
    key(SDL_KEYDOWN, SDLK_f, /*repeat=*/true);
    Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::F)) << "auto-repeat is not a new press";
    // No key-up events are sent for F or Escape. The window may never deliver them once focus is
    // gone, so the focus event itself has to release both keys.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.FeedSdlEvent(&focus);
    Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::F)) << "keys held when focus is lost go up";
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, DesktopTiltsTheSimulatedPhoneWithQAndE) {
    Step();
    EXPECT_EQ(Input::acceleration(), Vec3(0, 0, -1)) << "lying flat";
    input.SetKey(KeyCode::E, true);
    // Long enough for the tilt to build up past 0.5; the next 60 frames with Q must undo all of it
    // and go as far the other way.
    Step(60);
    const Vec3 right = Input::acceleration();
    EXPECT_GT(right.x, 0.5f);
    EXPECT_NEAR(glm::length(right), 1.0f, 1e-5f) << "still 1 g, only tilted";
    input.SetKey(KeyCode::E, false);
    input.SetKey(KeyCode::Q, true);
    Step(60);
    EXPECT_LT(Input::acceleration().x, -0.5f);
    // A real sensor (or a script, or a test) wins over the keys from then on.
    input.SetAcceleration({0.1f, 0.2f, -0.9f});
    Step();
    EXPECT_EQ(Input::acceleration(), Vec3(0.1f, 0.2f, -0.9f));
}

// The phone's accelerometer as SDL reports it (m/s² along the device's own axes, pushing
// away from the ground), read by the game in the axes of the landscape screen. Each case
// holds the phone turned one way and tilts it so the ground pulls towards one side of the
// screen; the reading must name that side whichever way the phone is turned, or tilt
// steering would steer the wrong way.
TEST_F(InputTest, TiltReadsInTheScreensAxesWhicheverWayThePhoneIsTurned) {
    struct Turn {
        const char* name;
        SDL_DisplayOrientation orientation;
        // Where the device's own x and y axes point on the screen (screen x right, y up).
        Vec2 deviceX, deviceY;
    };
    const Turn turns[] = {
        {"natural (portrait)", SDL_ORIENTATION_PORTRAIT, {1, 0}, {0, 1}},
        // Right side up: the device's right edge is the screen's top.
        {"landscape", SDL_ORIENTATION_LANDSCAPE, {0, 1}, {-1, 0}},
        {"landscape flipped", SDL_ORIENTATION_LANDSCAPE_FLIPPED, {0, -1}, {1, 0}},
    };
    // About 0.5 and 0.866. Each tilted pull built from them has length 1, the same as the flat
    // one.
    const float s = std::sin(30.0f * math::kDeg2Rad), c = std::cos(30.0f * math::kDeg2Rad);
    struct Tilt {
        const char* name;
        Vec3 pull;  ///< g towards the ground, in screen axes
    };
    const Tilt tilts[] = {
        {"flat, screen up", {0, 0, -1}},
        {"right edge down 30 degrees", {s, 0, -c}},
        {"left edge down 30 degrees", {-s, 0, -c}},
        {"top edge down 30 degrees", {0, s, -c}},
    };
    for (const Turn& turn : turns) {
        // The orientation goes in before the readings, because the same sensor values mean
        // different screen directions depending on how the device is turned.
        SDL_Event display{};
        display.type = SDL_DISPLAYEVENT;
        display.display.event = SDL_DISPLAYEVENT_ORIENTATION;
        display.display.data1 = turn.orientation;
        input.FeedSdlEvent(&display);
        for (const Tilt& tilt : tilts) {
            SCOPED_TRACE(std::string(turn.name) + ", " + tilt.name);
            // The reading along each device axis: the pull's share along it, reversed
            // (SDL reports the push that holds the phone up) and in m/s².
            const float along[3] = {glm::dot(Vec2(tilt.pull), turn.deviceX),
                                    glm::dot(Vec2(tilt.pull), turn.deviceY), tilt.pull.z};
            SDL_Event e{};
            e.type = SDL_SENSORUPDATE;
            // For the landscape turn with the right edge down, the pull (0.5, 0, -0.866) has a
            // share of 0 along device x, -0.5 along device y and -0.866 along z. Reversed and
            // scaled it is sent as (0, 0.5, 0.866) times standard gravity, and the game must read
            // the original pull back.
            for (int i = 0; i < 3; ++i) e.sensor.data[i] = -along[i] * SDL_STANDARD_GRAVITY;
            input.FeedSdlEvent(&e);
            Step();
            const Vec3 g = Input::acceleration();
            EXPECT_NEAR(g.x, tilt.pull.x, 1e-5f);
            EXPECT_NEAR(g.y, tilt.pull.y, 1e-5f);
            EXPECT_NEAR(g.z, tilt.pull.z, 1e-5f);
        }
    }
}

// Fingers come normalised to the window; on a high-DPI screen the drawable (the screen
// size the game uses) has more pixels than the window has points.
TEST_F(InputTest, FingersLandOnTheDrawablesPixels) {
    fixture.engine.screen.width = 2560;
    fixture.engine.screen.height = 1440;
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 2;
    e.tfinger.fingerId = 40;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.75f;  // from the top
    input.FeedSdlEvent(&e);
    e.tfinger.fingerId = 41;
    e.tfinger.x = 0.9f;
    e.tfinger.y = 0.1f;
    input.FeedSdlEvent(&e);
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    // Exact, because 0.25 and 0.75 have exact binary forms: 0.25 * 2560 = 640 and (1 - 0.75) *
    // 1440 = 360. The second finger's 0.9 and 0.1 do not, so 2304 and 1296 are checked with a
    // tolerance.
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(640, 360));
    EXPECT_NEAR(Input::GetTouch(1).position.x, 2304, 1e-2f);
    EXPECT_NEAR(Input::GetTouch(1).position.y, 1296, 1e-2f);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
}

TEST(InputScript, BadLinesNameTheFileLineAndWhatWasExpected) {
    // A faulty line and a piece of text its error must contain, so the wording around that piece
    // can change freely.
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {R"(not json)", "a JSON object"},
        {R"([1, 2])", "a JSON object"},
        {R"({"key": "Space", "down": true})", "\"frame\""},
        {R"({"frame": 0, "key": "Space", "down": true})", "\"frame\": a whole number from 1"},
        {R"({"frame": 1.5, "key": "Space", "down": true})", "\"frame\""},
        {R"({"frame": 2, "key": "Spacebar", "down": true})", "key name"},
        {R"({"frame": 2, "key": "Space"})", "\"down\""},
        {R"({"frame": 2, "touch": {"id": 0, "x": 1}})", "\"touch\""},
        {R"({"frame": 2, "touch": {"id": 0, "x": 1, "y": 2, "phase": "lifted"}})", "\"phase\""},
        {R"({"frame": 2, "click": 5})", "path of a UI element"},
        {R"({"frame": 2, "click": "Canvas/A", "at": [1]})", "\"at\": [x, y]"},
        {R"({"frame": 2, "tap": {"x": 1}})", "\"tap\": {\"x\": px, \"y\": px}"},
        {R"({"frame": 2, "tap": 3})", "path of a UI element"},
        {R"({"frame": 2, "axis": "Horizontal"})", "\"value\""},
        {R"({"frame": 2, "accel": [0, 0]})", "\"accel\": [x, y, z]"},
        {R"({"frame": 2, "jump": true})", "one of \"key\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh system for each case, so nothing loaded by an earlier case can affect the
        // result. It is not added to an engine, as loading does not need one.
        InputSystem input;
        const std::string text = std::string("{\"frame\": 1, \"key\": \"A\", \"down\": true}\n\n") +
                                 c.line + "\n{\"frame\": 9, \"key\": \"A\", \"down\": false}\n";
        Result<void> loaded = input.LoadScriptText(text, "drive.jsonl");
        ASSERT_FALSE(loaded.ok());
        EXPECT_THAT(loaded.error(), HasSubstr("drive.jsonl:3: expected "));
        EXPECT_THAT(loaded.error(), HasSubstr(c.expected));
    }
}

TEST(InputScript, LoadsFromAFileAndNamesItInErrors) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "input_script";
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "good.jsonl").string();
    const std::string bad = (dir / "bad.jsonl").string();
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before the script is loaded from it.
    std::ofstream(good) << R"({"frame": 1, "key": "Z", "down": true})"
                        << "\n";
    // Valid JSON with a string where true or false is needed, so the error comes from checking the
    // value and not from parsing.
    std::ofstream(bad) << R"({"frame": 1, "key": "Z", "down": "yes"})"
                       << "\n";

    SceneFixture fixture;
    InputSystem input;
    fixture.engine.AddSystem(input);
    ASSERT_TRUE(input.LoadScript(good).ok());
    fixture.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Z));
    // Done by hand because this test has no InputTest fixture to do it, and input is destroyed
    // before the engine.
    fixture.engine.RemoveSystem(input);

    Result<void> r = input.LoadScript(bad);
    ASSERT_FALSE(r.ok());
    EXPECT_THAT(r.error(), HasSubstr(bad + ":1: expected"));
    Result<void> missing = input.LoadScript((dir / "missing.jsonl").string());
    ASSERT_FALSE(missing.ok());
    EXPECT_THAT(missing.error(), HasSubstr("missing.jsonl"));
}

TEST(InputModule, ABadScriptStopsStartUpWithTheMessage) {
    AppModule* module = nullptr;
    // Looks the module up in the application's own list, so the test also fails if it is not
    // registered. The string_view makes this a comparison of text, not of pointers.
    for (AppModule* m : AppModules::All())
        if (std::string_view(m->name()) == "input") module = m;
    ASSERT_NE(module, nullptr);

    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "input_module";
    std::filesystem::create_directories(dir);
    AppOptions options;
    options.inputFile = (dir / "broken.jsonl").string();
    // The frame number is valid but the line names no kind of input, so the loader lists the kinds
    // it would accept.
    std::ofstream(options.inputFile) << "{\"frame\": 1}\n";

    Engine engine;
    Result<void> started = module->Start(engine, options);
    ASSERT_FALSE(started.ok());
    EXPECT_THAT(started.error(), HasSubstr("broken.jsonl:1: expected one of"));
    // A failed start must leave no input system behind in the engine, so the second start below
    // begins from a clean state.
    EXPECT_EQ(engine.Get<InputSystem>(), nullptr);

    // Opening the file again empties it first, so the second start reads just this line.
    std::ofstream(options.inputFile) << "{\"frame\": 1, \"key\": \"Space\", \"down\": true}\n";
    ASSERT_TRUE(module->Start(engine, options).ok());
    // This engine is built without SceneFixture, so the test supplies the scene and runs the frame
    // itself.
    engine.SetScene(std::make_unique<Scene>("Test"));
    engine.Frame(SceneFixture::kFrame);
    {
        // The static Input functions take no engine, so this object is built from the one under
        // test around the read. The block ends its life before the module is stopped.
        EngineCall call(engine);
        EXPECT_TRUE(Input::GetButtonDown("Jump"));
    }
    module->Stop(engine);
    EXPECT_EQ(engine.Get<InputSystem>(), nullptr);
}

}  // namespace

namespace {

/// Everything the game can read from an input system, as text for comparing frames.
std::string Snapshot(const InputSystem& in) {
    // Reads the system directly and not through the static functions, so it needs no current
    // engine. Numbers are printed with the stream's default six significant digits, so two
    // snapshots match when their values agree to that precision.
    std::ostringstream s;
    for (KeyCode k : {KeyCode::UpArrow, KeyCode::LeftArrow, KeyCode::Space})
        s << in.key(k) << in.keyDown(k) << in.keyUp(k) << ' ';
    s << in.mousePosition().x << ',' << in.mousePosition().y << ' ' << in.mouseButton(0, 0)
      << in.mouseButton(0, 1) << in.mouseButton(0, 2) << ' ';
    // The number of touches varies, so each is written out with its id, position and phase; a
    // missing or extra finger, or a changed order, alters the text.
    for (const Touch& t : in.touches())
        s << t.fingerId << '@' << t.position.x << ',' << t.position.y << ':'
          << static_cast<int>(t.phase) << ' ';
    const Vec3 g = in.acceleration();
    s << g.x << ',' << g.y << ',' << g.z << ' ' << in.gamepadButton(GamepadButton::South) << ' '
      << in.gamepadAxis(GamepadAxis::LeftX) << ' ' << in.axis("Horizontal", false) << ' '
      << in.axis("Vertical", true);
    return s.str();
}

}  // namespace

TEST(InputRecording, EveryEventPlaysBackFromTheLinesItWasRecordedAs) {
    // One drive's worth of every kind of input, a frame at a time.
    const std::vector<std::function<void(InputSystem&)>> frames = {
        [](InputSystem& in) { in.SetKey(KeyCode::UpArrow, true); },
        [](InputSystem& in) {
            in.SetMouse({100.25f, 200.5f}, 0, true);
        },
        [](InputSystem& in) {
            in.SetMouse({101, 201}, 0, false);
            in.SetKey(KeyCode::LeftArrow, true);
        },
        [](InputSystem& in) {
            // Fractions such as 300.125 and 0.3333333 make the recording prove that it writes out
            // enough digits, not just whole numbers.
            in.SetTouches({Touch{.fingerId = 0, .position = {300.125f, 40}}});
            in.SetAcceleration({0.1f, -0.9f, 0.3333333f});
        },
        [](InputSystem& in) {
            in.SetTouches({Touch{.fingerId = 0, .position = {310, 45}},
                           Touch{.fingerId = 1, .position = {900, 50}}});
            in.SetGamepadButton(GamepadButton::South, true);
        },
        [](InputSystem& in) {
            in.SetTouches({});
            in.SetGamepadAxis(GamepadAxis::LeftX, -0.6f);
            in.SetAxisOverride("Horizontal", 0.7f);
        },
        [](InputSystem& in) {
            in.SetAxisOverride("Horizontal", std::nullopt);
            in.SetKey(KeyCode::UpArrow, false);
            in.SetMousePosition({5, 6});
        },
        [](InputSystem&) {},
    };
    std::vector<std::string> lines, original, replayed, again;
    {
        SceneFixture fx;
        InputSystem in;
        fx.engine.AddSystem(in);
        // Set before the first event, so nothing fed in goes unrecorded.
        in.SetRecorder([&](const std::string& line) { lines.push_back(line); });
        for (const auto& act : frames) {
            act(in);
            fx.Step();
            original.push_back(Snapshot(in));
        }
        fx.engine.RemoveSystem(in);
    }
    std::string script;
    for (const std::string& l : lines) script += l + "\n";
    // Looks for each kind by name, so a kind that is not recorded is reported directly and not
    // just as a difference between long snapshots.
    for (const char* kind : {"\"key\"", "\"mouse\"", "\"mouseButton\"", "\"touches\"", "\"accel\"",
                             "\"padButton\"", "\"padAxis\"", "\"axis\""})
        EXPECT_THAT(script, HasSubstr(kind));
    {
        // A second engine and input system start from nothing, so frames count from 1 again and
        // the recorded frame numbers line up with the steps.
        SceneFixture fx;
        InputSystem in;
        fx.engine.AddSystem(in);
        ASSERT_TRUE(in.LoadScriptText(script, "recorded.jsonl").ok()) << script;
        // Recording during playback shows that events from a script pass through the recorder just
        // as those from the setters do.
        in.SetRecorder([&](const std::string& line) { again.push_back(line); });
        // No events are fed here: whatever the snapshots show can only have come from the script.
        for (std::size_t i = 0; i < frames.size(); ++i) {
            fx.Step();
            replayed.push_back(Snapshot(in));
        }
        fx.engine.RemoveSystem(in);
    }
    EXPECT_EQ(replayed, original);
    // Comparing the lines themselves is stricter than comparing snapshots, as it also catches a
    // value that loses digits when written and read back.
    EXPECT_EQ(again, lines) << "played back, the events record as the same lines";
}
