// The UI layer as the driving screen uses it: layout of elements on canvases of two
// screen sizes, pointers (mouse, fingers, scripted actions) reaching the right
// elements in the right order, button tints and bar gauges; and the window's own
// events (pushed into SDL's queue and pumped as in the game) for presses shorter than a
// frame, focus loss and scripted taps.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/EventPump.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/Scrollbar.h"
#include "support/SceneFixture.h"

namespace {

// A small tolerance per channel, as the colours compared are products and blends of floats, such
// as 0.5 * 0.2 against 0.1.
void ExpectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

// Points at the running test's list. UiTest sets it in its constructor and clears it in its
// destructor, and a recorder writes nothing while it is null.
std::vector<std::string>* gEvents = nullptr;

/// Writes every pointer event it gets as "Object:Kind" into gEvents.
class EventRecorder final : public Component,
                            public IPointerDownHandler,
                            public IPointerUpHandler,
                            public IPointerClickHandler,
                            public IPointerEnterHandler,
                            public IPointerExitHandler,
                            public IBeginDragHandler,
                            public IDragHandler,
                            public IEndDragHandler {
public:
    void OnPointerDown(const PointerEventData& d) override { Note("Down", d); }
    void OnPointerUp(const PointerEventData& d) override { Note("Up", d); }
    void OnPointerClick(const PointerEventData& d) override { Note("Click", d); }
    void OnPointerEnter(const PointerEventData& d) override { Note("Enter", d); }
    void OnPointerExit(const PointerEventData& d) override { Note("Exit", d); }
    void OnBeginDrag(const PointerEventData& d) override { Note("BeginDrag", d); }
    void OnDrag(const PointerEventData& d) override { Note("Drag", d); }
    void OnEndDrag(const PointerEventData& d) override { Note("EndDrag", d); }
    PointerEventData last;

private:
    void Note(const char* kind, const PointerEventData& d) {
        // Keeps the data of the latest event of whatever kind, so a test must read it in the frame
        // it means: after a lift it holds the data of the exit, no longer that of the drag.
        last = d;
        if (gEvents) gEvents->push_back(gameObject().name + ":" + kind);
    }
};
KORAVEN_COMPONENT(EventRecorder);

// The defaults give a box of 100 by 100 centred on its parent. The size is added to the span
// between the anchors: with both anchors at one point it is the size itself, with stretched
// anchors it is a difference, so -20 means 20 units narrower than the parent. Designated
// initialisers have to follow the order of these fields.
struct ElementDef {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100.0f, 100.0f};
    Vec2 position{0.0f, 0.0f};
};

class UiTest : public ::testing::Test {
protected:
    // The screen size is set before the canvas exists, so the first layout is made for full HD,
    // where one canvas unit is one pixel.
    UiTest() {
        SetScreen(1920, 1080);
        fx.engine.AddSystem(input);
        gEvents = &events;
        canvasObject = fx.Make("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    ~UiTest() override {
        // Cleared first because the list of events is destroyed before the fixture with the scene;
        // an event sent while the scene goes down would otherwise be written to a dead vector.
        gEvents = nullptr;
        // The engine outlives input, which is declared after fx and so destroyed before it. The
        // system has to be taken out while it still exists.
        fx.engine.RemoveSystem(input);
    }

    // Changes the numbers alone. Elements already laid out need a Step() before their rectangles
    // fit the new size.
    void SetScreen(int w, int h) {
        fx.engine.screen.width = w;
        fx.engine.screen.height = h;
    }

    GameObject* Element(const std::string& name, const ElementDef& def,
                        GameObject* parent = nullptr) {
        GameObject* go = fx.Make(name, parent ? parent : canvasObject);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = def.anchorMin;
        rt->anchorMax = def.anchorMax;
        rt->pivot = def.pivot;
        rt->sizeDelta = def.size;
        rt->anchoredPosition = def.position;
        // Places the element at once, since several tests take its ScreenPoint() before any frame
        // has run.
        rt->Sync();
        // The image is what a pointer can hit; an element with no handler still catches the press
        // for its parent through it.
        go->AddComponent<Image>();
        return go;
    }

    /// Canvas-centre-relative position (canvas units) to screen pixels.
    Vec2 ScreenPoint(GameObject* element, Vec2 local = {0, 0}) {
        // The transform's position is the element's pivot in pixels, so local counts from the
        // pivot, in canvas units. On a 720 px high screen the scale is 2/3, and (0, 100) lies 66.7
        // px above the pivot.
        const auto* rt = element->GetComponent<RectTransform>();
        return Vec2(rt->transform().position()) + local * rt->pixelScale();
    }

    // Replaces the whole set of fingers and runs one frame. A finger left out of the list counts
    // as lifted, so an empty list releases them all, and a finger that is still down must be
    // listed again as Stationary or Moved.
    void Touches(std::vector<Touch> touches) {
        input.SetTouches(std::move(touches));
        fx.Step();
    }

    SceneFixture fx;
    InputSystem input;
    std::vector<std::string> events;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(UiTest, AnchorsAndPivotPlaceElementsOnBothScreenSizes) {
    // At 720p the scale is 720 / 1080 = 2/3, so the canvas is 1920 units wide there as well. The
    // pedal of 150 by 300 units becomes 100 by 200 px. The top bar, stretched with a size of -20,
    // is 1900 units wide, or 1266.7 px, with 6.7 px free at either end.
    struct Case {
        const char* what;
        ElementDef def;
        int screenW, screenH;
        Rect expected;  // px, origin bottom-left
    };
    // The canvas matches height: 1080 canvas units tall on every screen.
    const Case cases[] = {
        {"centred box, full HD", {.size = {200, 100}}, 1920, 1080, {860, 490, 200, 100}},
        {"centred box, 720p",
         {.size = {200, 100}},
         1280,
         720,
         {1280 / 2.0f - 200 / 3.0f, 360 - 100 / 3.0f, 400 / 3.0f, 200 / 3.0f}},
        {"lower-right pedal, full HD",
         {.anchorMin = {1, 0},
          .anchorMax = {1, 0},
          .pivot = {1, 0},
          .size = {150, 300},
          .position = {-40, 40}},
         1920,
         1080,
         {1920 - 40 - 150, 40, 150, 300}},
        {"lower-right pedal, 720p",
         {.anchorMin = {1, 0},
          .anchorMax = {1, 0},
          .pivot = {1, 0},
          .size = {150, 300},
          .position = {-40, 40}},
         1280,
         720,
         {1280 - (40 + 150) / 1.5f, 40 / 1.5f, 100, 200}},
        {"top bar stretched across, 720p",
         {.anchorMin = {0, 1},
          .anchorMax = {1, 1},
          .pivot = {0.5f, 1},
          .size = {-20, 60},
          .position = {0, -10}},
         1280,
         720,
         {10 / 1.5f, 720 - (10 + 60) / 1.5f, 1280 - 20 / 1.5f, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetScreen(c.screenW, c.screenH);
        GameObject* go = Element(c.what, c.def);
        fx.Step();
        const Rect r = go->GetComponent<RectTransform>()->worldRect();
        EXPECT_NEAR(r.x, c.expected.x, 0.01f);
        EXPECT_NEAR(r.y, c.expected.y, 0.01f);
        EXPECT_NEAR(r.width, c.expected.width, 0.01f);
        EXPECT_NEAR(r.height, c.expected.height, 0.01f);
        // Removed, with a frame to carry it out, so that the next case has the canvas to itself.
        fx.scene().Destroy(go);
        fx.Step();
    }
}

TEST_F(UiTest, ChildRectsFollowTheirParentAndMovedTransformsMoveTheElement) {
    GameObject* panel = Element("Panel", {.size = {400, 200}, .position = {100, 0}});
    GameObject* corner = Element(
        "Corner", {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .size = {50, 50}},
        panel);
    fx.Step();
    // The panel spans x 860..1260 at full HD; the corner sits at its lower-left.
    EXPECT_EQ(corner->GetComponent<RectTransform>()->worldRect(), (Rect{860, 440, 50, 50}));

    // A sliding panel moves its Transform; the layout reads the new position back.
    panel->transform().SetLocalPosition({-300, 0, 0});
    fx.Step();
    // With anchors and pivot in the centre, the local position and the anchored position are the
    // same pair of numbers, so the value written to the transform comes back unchanged.
    EXPECT_EQ(panel->GetComponent<RectTransform>()->anchoredPosition, Vec2(-300, 0));
    // The panel's centre is now at 960 - 300 = 660 and its left edge 200 further left, at 460.
    // Nothing was set on the corner itself; it follows through its parent's rectangle.
    EXPECT_EQ(corner->GetComponent<RectTransform>()->worldRect(),
              (Rect{1920 / 2.0f - 300 - 200, 440, 50, 50}));
}

TEST_F(UiTest, ScreenPointsConvertToLocalPointsEvenOutsideTheRectangle) {
    SetScreen(1280, 720);
    GameObject* pedal = Element("Pedal", {.size = {150, 300}});
    fx.Step();
    const auto& rt = *pedal->GetComponent<RectTransform>();
    struct Case {
        Vec2 local;  // canvas units from the pivot
        bool inside;
    };
    // The pedal reaches 75 units to the sides and 150 up and down from its pivot. So (70, -140) is
    // just inside, while (0, 250) and (-200, 0) are outside, yet they must convert as exactly as
    // the others.
    const Case cases[] = {{{0, 0}, true},
                          {{0, 100}, true},
                          {{70, -140}, true},
                          {{0, 250}, false},
                          {{-200, 0}, false}};
    for (const Case& c : cases) {
        // A start value that no case expects, so a call that leaves it unwritten cannot pass.
        Vec2 local{999, 999};
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
            rt, ScreenPoint(pedal, c.local), local));
        EXPECT_NEAR(local.x, c.local.x, 1e-3f);
        EXPECT_NEAR(local.y, c.local.y, 1e-3f);
        // The same question asked twice, once in local units and once in screen pixels; the two
        // must agree at either scale.
        EXPECT_EQ(rt.rect().Contains(local), c.inside);
        EXPECT_EQ(rt.Contains(ScreenPoint(pedal, c.local)), c.inside);
    }
}

TEST_F(UiTest, AFingerPressesDragsAndClicksInOrder) {
    GameObject* pedal = Element("Pedal", {.size = {200, 400}});
    auto* rec = pedal->AddComponent<EventRecorder>();
    const Vec2 at = ScreenPoint(pedal);
    Touches({{0, at, {0, 0}, TouchPhase::Began}});
    Touches({{0, at + Vec2(0, -30), {0, -30}, TouchPhase::Moved}});
    // The latest event of this frame is the drag. Its position follows the finger, while the press
    // position stays where the finger came down.
    EXPECT_EQ(rec->last.position, at + Vec2(0, -30));
    EXPECT_EQ(rec->last.pressPosition, at);
    Touches({{0, at + Vec2(0, -40), {0, -10}, TouchPhase::Moved}});
    // The delta is the movement of this frame, -10, not the 40 px covered since the press.
    EXPECT_EQ(rec->last.delta, Vec2(0, -10));
    Touches({});
    // The first move sends both BeginDrag and Drag, the second just Drag. The finger has moved 40
    // px on a pedal that reaches 200 px down from its centre, so it is lifted over the element it
    // pressed and the click is still sent, between Up and EndDrag.
    const std::vector<std::string> expected = {"Pedal:Enter", "Pedal:Down",    "Pedal:BeginDrag",
                                               "Pedal:Drag",  "Pedal:Drag",    "Pedal:Up",
                                               "Pedal:Click", "Pedal:EndDrag", "Pedal:Exit"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(rec->last.pointerId, 0);
}

TEST_F(UiTest, ReleaseOutsideGoesToThePressedElementWithoutAClick) {
    GameObject* button = Element("Button", {.size = {200, 100}});
    GameObject* other = Element("Other", {.size = {200, 100}, .position = {600, 0}});
    button->AddComponent<EventRecorder>();
    other->AddComponent<EventRecorder>();
    Touches({{3, ScreenPoint(button), {}, TouchPhase::Began}});
    Touches({{3, ScreenPoint(other), {}, TouchPhase::Moved}});
    Touches({});
    // Moving off sends exit and enter before the drag, as the pointer moves first.
    const std::vector<std::string> expected = {"Button:Enter", "Button:Down",      "Button:Exit",
                                               "Other:Enter",  "Button:BeginDrag", "Button:Drag",
                                               "Button:Up",    "Button:EndDrag",   "Other:Exit"};
    EXPECT_EQ(events, expected);
}

TEST_F(UiTest, TwoFingersOnTwoButtonsEachReachTheirOwn) {
    GameObject* left = Element("Sol", {.size = {200, 200}, .position = {-500, 0}});
    GameObject* right = Element("Sag", {.size = {200, 200}, .position = {500, 0}});
    auto* l = left->AddComponent<EventRecorder>();
    auto* r = right->AddComponent<EventRecorder>();
    Touches({{0, ScreenPoint(left), {}, TouchPhase::Began}});
    // The first finger has to be listed again, or it would count as lifted in the frame the second
    // one comes down.
    Touches({{0, ScreenPoint(left), {}, TouchPhase::Stationary},
             {1, ScreenPoint(right), {}, TouchPhase::Began}});
    EXPECT_EQ(l->last.pointerId, 0);
    EXPECT_EQ(r->last.pointerId, 1);
    // Lifting the first finger releases only its button.
    Touches({{1, ScreenPoint(right), {}, TouchPhase::Stationary}});
    Touches({});
    // Neither finger ends the other's press: Sol is released and clicked while Sag is still down,
    // and Sag clicks one frame later.
    const std::vector<std::string> expected = {"Sol:Enter", "Sol:Down",  "Sag:Enter", "Sag:Down",
                                               "Sol:Up",    "Sol:Click", "Sol:Exit",  "Sag:Up",
                                               "Sag:Click", "Sag:Exit"};
    EXPECT_EQ(events, expected);
}

TEST_F(UiTest, TheTopMostTargetIsHitAndEventsClimbToTheNearestHandler) {
    GameObject* back = Element("Back", {.size = {400, 400}});
    back->AddComponent<EventRecorder>();
    // The icon is drawn above the back plate but has no handler: its parent gets the press.
    GameObject* plate = Element("Plate", {.size = {300, 300}});
    plate->AddComponent<EventRecorder>();
    // The icon sits at the centre of the plate, exactly where the press below lands. It is the
    // element hit, but the events carry the name of the plate, the nearest parent with a handler.
    Element("Icon", {.size = {100, 100}}, plate);
    // A label above everything that does not take pointers.
    Element("Label", {.size = {400, 400}})->GetComponent<Image>()->raycastTarget = false;

    Touches({{0, ScreenPoint(plate), {}, TouchPhase::Began}});
    Touches({});
    // The back plate has a handler too but appears nowhere, as events climb to parents and do not
    // fall through to what lies behind.
    const std::vector<std::string> expected = {"Plate:Enter", "Plate:Down", "Plate:Up",
                                               "Plate:Click", "Plate:Exit"};
    EXPECT_EQ(events, expected);

    // Another canvas with a higher sort order covers this one.
    GameObject* overlay = fx.Make("Overlay");
    overlay->AddComponent<Canvas>()->sortOrder = 5;
    // The cover lies over the plate on a canvas of its own, so the first event shows which canvas
    // was searched first. The list is cleared before this press so that entry 0 belongs to it.
    Element("Cover", {.size = {1000, 1000}}, overlay)->AddComponent<EventRecorder>();
    events.clear();
    Touches({{0, ScreenPoint(plate), {}, TouchPhase::Began}});
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], "Cover:Enter");
}

TEST_F(UiTest, TheMouseHoversEntersAndExits) {
    GameObject* button = Element("Button", {.size = {200, 100}});
    button->AddComponent<EventRecorder>();
    // Starts well off the button, so the Enter in the list comes from the move onto it and not
    // from where the mouse happened to be.
    input.SetMousePosition({10, 10});
    fx.Step();
    input.SetMousePosition(ScreenPoint(button));
    fx.Step();
    input.SetMouse(ScreenPoint(button), 0, true);
    fx.Step();
    input.SetMouse(ScreenPoint(button), 0, false);
    fx.Step();
    input.SetMousePosition({10, 10});
    fx.Step();
    // Unlike a finger, the mouse stays over the button after its release, so Exit comes with the
    // move away and not with the Up.
    const std::vector<std::string> expected = {"Button:Enter", "Button:Down", "Button:Up",
                                               "Button:Click", "Button:Exit"};
    EXPECT_EQ(events, expected);
}

TEST_F(UiTest, ScriptedActionsPressAndClickElementsByPath) {
    GameObject* pedal = Element("GazPedal", {.size = {200, 400}});
    auto* rec = pedal->AddComponent<EventRecorder>();
    auto* trigger = pedal->AddComponent<EventTrigger>();
    std::vector<std::string> fired;
    // Two entries for the same kind of event, to show that both run, in the order they were added.
    // The trigger shares the object with the recorder, and neither keeps the event from the other.
    trigger->AddEntry(EventTriggerType::PointerDown,
                      [&](const PointerEventData&) { fired.push_back("down"); });
    trigger->AddEntry(EventTriggerType::PointerClick,
                      [&](const PointerEventData&) { fired.push_back("click"); });
    trigger->AddEntry(EventTriggerType::PointerDown,
                      [&](const PointerEventData&) { fired.push_back("down again"); });
    // The text holds one JSON object per line. The point in "at" is in canvas units from the
    // element's pivot, the same measure ScreenPoint() takes.
    ASSERT_TRUE(input
                    .LoadScriptText(R"({"frame": 2, "press": "Canvas/GazPedal", "at": [0, 100]})"
                                    "\n"
                                    R"({"frame": 4, "release": "Canvas/GazPedal"})"
                                    "\n"
                                    R"({"frame": 6, "click": "Canvas/GazPedal"})",
                                    "test")
                    .ok());
    // Stops at frame 2, between the press and its release at frame 4, while the recorder still
    // holds the data of the press.
    fx.Step(2);
    EXPECT_EQ(rec->last.position, ScreenPoint(pedal, {0, 100}));
    fx.Step(6);
    // The press with its release and the single click end in the same five events. The exit after
    // each shows that the scripted pointer does not go on hovering over the pedal.
    const std::vector<std::string> expected = {
        "GazPedal:Enter", "GazPedal:Down", "GazPedal:Up", "GazPedal:Click", "GazPedal:Exit",
        "GazPedal:Enter", "GazPedal:Down", "GazPedal:Up", "GazPedal:Click", "GazPedal:Exit"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(fired, (std::vector<std::string>{"down", "down again", "click", "down", "down again",
                                               "click"}));
}

TEST_F(UiTest, ButtonColourBlockTintsItsImage) {
    GameObject* go = Element("ESP", {.size = {200, 100}});
    auto* image = go->GetComponent<Image>();
    // A colour of its own with half the red, to show that the tint multiplies the image's colour
    // and does not replace it: pressed, red is 0.5 * 0.2 = 0.1.
    image->color = {0.5f, 1.0f, 1.0f, 1.0f};
    auto* button = go->AddComponent<Button>();
    button->colors.normalColor = {1, 1, 1, 1};
    button->colors.pressedColor = {0.2f, 0.4f, 0.6f, 1.0f};
    button->colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    button->colors.colorMultiplier = 1.0f;
    // With no fade the tint is complete in the same frame, so the exact colours can be checked
    // right after a step.
    button->colors.fadeDuration = 0.0f;
    int clicks = 0;
    button->AddOnClick([&] { ++clicks; });

    fx.Step();
    ExpectColor(image->drawColor(), {0.5f, 1, 1, 1});
    Touches({{0, ScreenPoint(go), {}, TouchPhase::Began}});
    EXPECT_EQ(button->state(), SelectionState::Pressed);
    ExpectColor(image->drawColor(), {0.1f, 0.4f, 0.6f, 1});
    Touches({});
    EXPECT_EQ(clicks, 1);

    button->interactable = false;
    fx.Step();
    // Compares the tint alone. The drawn colour would also carry the image's own half red.
    ExpectColor(image->tint, {0.5f, 0.5f, 0.5f, 0.5f});
    Touches({{0, ScreenPoint(go), {}, TouchPhase::Began}});
    Touches({});
    EXPECT_EQ(clicks, 1) << "a disabled button does not click";

    // The tint fades over real time, even with the game paused. The button stays
    // selected after its last press, so it settles on the selected colour.
    button->interactable = true;
    button->colors.fadeDuration = 0.1f;
    Time::SetTimeScale(0.0f);
    // Three frames are 0.05 s of a fade of 0.1 s, so red must be somewhere between the disabled
    // 0.5 and the selected colour. The steps are given in real time, as the time scale is zero.
    fx.Step(3, 1.0f / 60.0f);
    EXPECT_GT(image->tint.r, 0.5f);
    EXPECT_LT(image->tint.r, button->colors.selectedColor.r);
    // Six more frames make 0.15 s, past the end of the fade, so the tint must have stopped at its
    // target.
    fx.Step(6, 1.0f / 60.0f);
    EXPECT_EQ(button->state(), SelectionState::Selected);
    ExpectColor(image->tint, button->colors.selectedColor);
}

TEST_F(UiTest, ScrollbarGaugeClampsItsSizeAndSizesTheHandle) {
    GameObject* bar = Element("YakitGostergesi", {.size = {400, 40}});
    // The handle has no size of its own, so its width is just the span between its anchors.
    // Whatever width is measured below therefore comes from the scrollbar.
    GameObject* handle =
        Element("Handle", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}}, bar);
    auto* scrollbar = bar->AddComponent<Scrollbar>();
    scrollbar->handleRect = handle->GetComponent<RectTransform>();
    struct Case {
        float set, size, handleWidth;
    };
    // The bar is 400 px wide at full HD, so 0.25 gives a handle of 100 px and 0.7 one of 280.
    // Values outside 0 to 1 are clamped before they are used: 1.5 fills the bar and -0.2 leaves a
    // width of zero.
    const Case cases[] = {
        {0.25f, 0.25f, 100}, {1.5f, 1.0f, 400}, {-0.2f, 0.0f, 0}, {0.7f, 0.7f, 280}};
    for (const Case& c : cases) {
        scrollbar->SetSize(c.set);
        fx.Step();
        EXPECT_FLOAT_EQ(scrollbar->size(), c.size);
        const Rect r = handle->GetComponent<RectTransform>()->worldRect();
        EXPECT_NEAR(r.width, c.handleWidth, 1e-3f);
        EXPECT_NEAR(r.x, 760, 1e-3f) << "the handle grows from the left";
    }
    // The bar spans x 760..1160. In this direction the right edge stays at 1160 and the handle
    // grows to the left.
    scrollbar->direction = ScrollbarDirection::RightToLeft;
    scrollbar->SetSize(0.25f);
    fx.Step();
    EXPECT_NEAR(handle->GetComponent<RectTransform>()->worldRect().xMax(), 1160, 1e-3f);
}

TEST_F(UiTest, ADestroyedPressTargetEndsThePressQuietly) {
    GameObject* button = Element("Button", {.size = {200, 100}});
    button->AddComponent<EventRecorder>();
    const Vec2 at = ScreenPoint(button);
    Touches({{0, at, {}, TouchPhase::Began}});
    // Destroyed while the finger is still down on it. The move and the lift that follow have no
    // receiver, so the list stays at the two events from before, and the frames must run without
    // touching the dead object.
    fx.scene().Destroy(button);
    fx.Step();
    Touches({{0, at + Vec2(50, 0), {}, TouchPhase::Moved}});
    Touches({});
    EXPECT_EQ(events, (std::vector<std::string>{"Button:Enter", "Button:Down"}));
}

// The window's events as the game gets them: pushed into SDL's queue, pumped at the start
// of the next frame, hit-tested by the event system.
class RealEventTest : public UiTest {
public:
    RealEventTest() {
        // The event part of SDL is enough for a queue and needs no window. The flush drops
        // whatever is already queued, so the frames see just the events a test pushes.
        SDL_Init(SDL_INIT_EVENTS);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        fx.engine.AddSystem(pump);
        button = Element("Button", {.size = {200, 100}});
        button->AddComponent<EventRecorder>();
        // Lays the button out and makes the frame count 1 before a test begins; frame numbers in
        // scripts have to allow for that.
        fx.Step();
    }
    ~RealEventTest() override {
        // The pump goes before the queue it reads is shut down. The base class destructor then
        // takes out the input system.
        fx.engine.RemoveSystem(pump);
        SDL_Quit();
    }

    /// A window point (origin top-left) of a screen point (origin bottom-left).
    static SDL_Point WindowPoint(Vec2 screen) {
        // Flips the vertical axis: at a height of 1080, a screen y of 10 becomes a window y of
        // 1070. The cast drops any fraction of a pixel.
        return {static_cast<int>(screen.x), static_cast<int>(Screen::height() - screen.y)};
    }
    void Mouse(Uint32 type, Vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = WindowPoint(at).x;
        e.button.y = WindowPoint(at).y;
        // SDL_PushEvent returns 1 for an event that was queued, 0 for one that was filtered out
        // and a negative number on error, so the last two fail here instead of later as an absent
        // click.
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void Finger(Uint32 type, SDL_FingerID id, Vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        // SDL gives finger positions as fractions of the window from its top left corner, so x is
        // divided by the width and y is turned over: the middle of the screen is (0.5, 0.5).
        e.tfinger.x = at.x / static_cast<float>(Screen::width());
        e.tfinger.y = 1.0f - at.y / static_cast<float>(Screen::height());
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void Window(Uint8 event) {
        SDL_Event e{};
        // Window events share one type, and what happened stands in the window part of the event.
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    EventPump pump;
    GameObject* button = nullptr;
};

// The mouse case has no Exit because the mouse is still over the button, while a finger leaves as
// it lifts. In the last case the id 5 comes twice within a frame, and the second touch must count
// as a press of its own and not as more of the first.
TEST_F(RealEventTest, PressAndReleaseWithinOneFrameClick) {
    // A quick click at a low frame rate, a fast tap, two taps between two frames: each
    // reaches the button as down, up and click, in that order, in the frame they end.
    struct Case {
        const char* what;
        std::function<void(RealEventTest&, Vec2)> act;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"mouse click",
         [](RealEventTest& t, Vec2 at) {
             t.Mouse(SDL_MOUSEBUTTONDOWN, at);
             t.Mouse(SDL_MOUSEBUTTONUP, at);
         },
         {"Button:Enter", "Button:Down", "Button:Up", "Button:Click"}},
        {"finger tap",
         [](RealEventTest& t, Vec2 at) {
             t.Finger(SDL_FINGERDOWN, 77, at);
             t.Finger(SDL_FINGERUP, 77, at);
         },
         {"Button:Enter", "Button:Down", "Button:Up", "Button:Click", "Button:Exit"}},
        {"two taps with the id the OS gave back",
         [](RealEventTest& t, Vec2 at) {
             t.Finger(SDL_FINGERDOWN, 5, at);
             t.Finger(SDL_FINGERUP, 5, at);
             t.Finger(SDL_FINGERDOWN, 5, at);
             t.Finger(SDL_FINGERUP, 5, at);
         },
         {"Button:Enter", "Button:Down", "Button:Up", "Button:Click", "Button:Exit", "Button:Enter",
          "Button:Down", "Button:Up", "Button:Click", "Button:Exit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        c.act(*this, ScreenPoint(button));
        fx.Step();
        EXPECT_EQ(events, c.expected);
        // Nothing is left held: the next frames send nothing more than the mouse leaving.
        events.clear();
        // Takes the mouse off the button, so that the Enter expected in the next case is not
        // swallowed by a hover left over from this one.
        input.SetMousePosition({1, 1});
        fx.Step(2);
        for (const std::string& e : events) EXPECT_EQ(e, "Button:Exit");
    }
}

TEST_F(RealEventTest, ADragThenReleaseInOneFrameStillEndsOnTheElementPressed) {
    // Down on the button, up far away, all between two frames: the press and its release
    // go to the button, and no click, since the release was not over it.
    const Vec2 at = ScreenPoint(button);
    Finger(SDL_FINGERDOWN, 9, at);
    // The button reaches 100 px from its centre, so 600 px to the right is far off it.
    Finger(SDL_FINGERUP, 9, at + Vec2(600, 0));
    fx.Step();
    // The jump sends no drag events either, unlike the same kind of move spread over several
    // frames.
    EXPECT_EQ(events, (std::vector<std::string>{"Button:Enter", "Button:Down", "Button:Up",
                                                "Button:Exit"}));
}

TEST_F(RealEventTest, KeysPressedAndReleasedWithinOneFrameReadAsBoth) {
    Key(SDL_KEYDOWN, SDLK_UP);
    Key(SDL_KEYUP, SDLK_UP);
    // A second key that stays down, to show that the release of one key is not taken for that of
    // another.
    Key(SDL_KEYDOWN, SDLK_a);
    fx.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::UpArrow));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::UpArrow));
    // Held means the state at the end of the frame, so it is false here although both the press
    // and the release are reported for this same frame.
    EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));
    // Presses and releases are reported for one frame, so with no new event both are gone in the
    // next.
    fx.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::UpArrow));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::UpArrow));
}

TEST_F(RealEventTest, FocusLossOrTheBackgroundReleasesEverythingHeld) {
    // Both ways of leaving run on the same fixture, so the second pass also shows that the first
    // left no key and no finger behind, with finger id 3 used again.
    for (Uint32 leave : {Uint32{SDL_WINDOWEVENT}, Uint32{SDL_APP_WILLENTERBACKGROUND}}) {
        SCOPED_TRACE(leave == SDL_WINDOWEVENT ? "focus lost" : "gone to the background");
        events.clear();
        Key(SDL_KEYDOWN, SDLK_UP);
        Key(SDL_KEYDOWN, SDLK_SPACE);
        Finger(SDL_FINGERDOWN, 3, ScreenPoint(button));
        // Two frames, so that the keys and the finger are settled as held and not just pressed
        // when the focus goes.
        fx.Step(2);
        ASSERT_TRUE(Input::GetKey(KeyCode::UpArrow));
        ASSERT_EQ(events, (std::vector<std::string>{"Button:Enter", "Button:Down"}));
        if (leave == SDL_WINDOWEVENT) {
            Window(SDL_WINDOWEVENT_FOCUS_LOST);
        } else {
            SDL_Event e{};
            e.type = SDL_APP_WILLENTERBACKGROUND;
            ASSERT_EQ(SDL_PushEvent(&e), 1);
        }
        fx.Step();
        // The throttle key and the handbrake go up, the finger lets go of the button.
        EXPECT_TRUE(Input::GetKeyUp(KeyCode::UpArrow));
        EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));
        EXPECT_FALSE(Input::GetKey(KeyCode::Space));
        // The finger remains listed for this one frame with the phase Canceled, so code that reads
        // touches directly can see it end. Since it was still over the button, the button gets a
        // click along with the release.
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
        EXPECT_EQ(events, (std::vector<std::string>{"Button:Enter", "Button:Down", "Button:Up",
                                                    "Button:Click", "Button:Exit"}));
        // The OS never reports that finger again; its late lift changes nothing.
        Finger(SDL_FINGERUP, 3, ScreenPoint(button));
        fx.Step(2);
        EXPECT_EQ(Input::touchCount(), 0);
    }
}

TEST_F(RealEventTest, ScriptedTapsHitWhateverLiesOnTop) {
    // A cover drawn above part of the button: a scripted click acts on the button whatever
    // lies above it, a tap is a real finger and lands on the cover.
    GameObject* cover = Element("Cover", {.size = {100, 100}, .position = {-50, 0}});
    cover->AddComponent<EventRecorder>();
    const Vec2 onButton = ScreenPoint(button, {60, 0});
    ASSERT_TRUE(input
                    .LoadScriptText(R"({"frame": 3, "tap": "Canvas/Button", "at": [-60, 0]})"
                                    "\n"
                                    R"({"frame": 5, "tap": {"x": )" +
                                        std::to_string(onButton.x) + R"(, "y": )" +
                                        std::to_string(onButton.y) + "}}\n" +
                                        R"({"frame": 7, "click": "Canvas/Button", "at": [-60, 0]})",
                                    "taps.jsonl")
                    .ok());
    std::vector<std::pair<std::int64_t, std::string>> seen;
    // Runs one frame at a time and notes the frame with each event, as the test is about when the
    // events arrive as well as where.
    while (Time::frameCount() < 9) {
        events.clear();
        fx.Step();
        for (const std::string& e : events) seen.emplace_back(Time::frameCount(), e);
    }
    // Taps arrive as the window's events, in the frame after their line.
    const std::vector<std::pair<std::int64_t, std::string>> expected = {
        {4, "Cover:Enter"},  {4, "Cover:Down"},   {4, "Cover:Up"},     {4, "Cover:Click"},
        {4, "Cover:Exit"},   {6, "Button:Enter"}, {6, "Button:Down"},  {6, "Button:Up"},
        {6, "Button:Click"}, {6, "Button:Exit"},  {7, "Button:Enter"}, {7, "Button:Down"},
        {8, "Button:Up"},    {8, "Button:Click"}, {8, "Button:Exit"}};
    // The tap of frame 3 gives the cover all five events in frame 4. The click of frame 7 starts
    // in its own frame, reaches the button through the cover and is released in frame 8.
    EXPECT_EQ(seen, expected);
}

TEST_F(RealEventTest, ElementsMovedWhileNothingLaysOutAreHitWhereTheyNowStand) {
    // The game lays the UI out only for frames that draw or bring a pointer: a button moved
    // on such a silent frame is still pressed at its new place, never at its old one.
    fx.engine.layoutEveryFrame = false;
    auto* rt = button->GetComponent<RectTransform>();
    struct Case {
        const char* what;
        std::function<void(RealEventTest&, Vec2)> act;
    };
    const Case cases[] = {
        {"mouse click",
         [](RealEventTest& t, Vec2 at) {
             t.Mouse(SDL_MOUSEBUTTONDOWN, at);
             t.Mouse(SDL_MOUSEBUTTONUP, at);
         }},
        {"finger tap",
         [](RealEventTest& t, Vec2 at) {
             t.Finger(SDL_FINGERDOWN, 4, at);
             t.Finger(SDL_FINGERUP, 4, at);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken before the move. No layout runs in the two frames below, so the transform keeps
        // its old position, and asking for the button's point after them could give the old place.
        // The new one is worked out from the offset instead, 400 units to the right.
        const Vec2 before = ScreenPoint(button);
        rt->anchoredPosition.x += 400.0f;
        fx.Step(2);  // no pointer: nothing lays out
        events.clear();
        c.act(*this, before + Vec2(400.0f, 0.0f) * rt->pixelScale());
        fx.Step();
        const auto clicked = std::find(events.begin(), events.end(), "Button:Click");
        EXPECT_NE(clicked, events.end());
        events.clear();
        // This point is now 400 units from the centre of a button that reaches 100 to either side.
        // The press brings a layout with it, so it must find the button gone.
        c.act(*this, before);  // where it stood: nothing there now
        fx.Step();
        EXPECT_EQ(std::find(events.begin(), events.end(), "Button:Down"), events.end());
        input.SetMousePosition({1, 1});
        fx.Step(2);
    }
}

TEST_F(RealEventTest, ScriptedTapsWorkWithoutSdlEventsToo) {
    // Headless runs have no SDL event queue; the tap reaches the input system all the same.
    fx.engine.RemoveSystem(pump);
    SDL_Quit();
    ASSERT_TRUE(input
                    .LoadScriptText("{\"frame\": " + std::to_string(Time::frameCount() + 1) +
                                        ", \"tap\": \"Canvas/Button\"}",
                                    "tap.jsonl")
                    .ok());
    events.clear();
    fx.Step(3);
    EXPECT_EQ(events, (std::vector<std::string>{"Button:Enter", "Button:Down", "Button:Up",
                                                "Button:Click", "Button:Exit"}));
    // Puts back what the test took away, because the destructor removes the pump and shuts SDL
    // down again.
    SDL_Init(SDL_INIT_EVENTS);
    fx.engine.AddSystem(pump);
}

}  // namespace

namespace {

TEST_F(UiTest, AFullScreenLayerHoldsThePointerUntilItIsLifted) {
    // Each case: what the pointer does around a layer (a full-screen ad) holding the
    // pointer over a pedal, and the events the pedal gets.
    int layer = 0;
    // The address of layer does no more than name the holder, so the same one has to be given to
    // let go. The value of the variable is not used.
    const auto hold = [&] { input.HoldPointer(&layer); };
    const auto letGo = [&] { input.ReleasePointer(&layer); };
    struct Case {
        const char* what;
        std::function<void(Vec2)> act;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"held on the pedal when the layer opens: let go, no click",
         [&](Vec2 at) {
             // The pedal is released when the layer takes the pointer, with the finger still down,
             // and that is no click. The later lift and the frame after the layer closes add
             // nothing.
             Touches({{0, at, {}, TouchPhase::Began}});
             hold();
             Touches({{0, at, {}, TouchPhase::Stationary}});
             Touches({});
             letGo();
             fx.Step();
         },
         {"Pedal:Enter", "Pedal:Down", "Pedal:Up", "Pedal:Exit"}},
        {"pressed under the layer and still down after it closes: nothing",
         [&](Vec2 at) {
             // A finger that came down under the layer belongs to the layer until it is lifted.
             // Closing the layer does not hand it over, so neither resting nor moving on the pedal
             // presses it.
             hold();
             Touches({{1, at, {}, TouchPhase::Began}});
             letGo();
             Touches({{1, at, {}, TouchPhase::Stationary}});
             Touches({{1, at + Vec2(0, -40), {0, -40}, TouchPhase::Moved}});
             Touches({});
         },
         {}},
        {"lifted after the layer closed, the next press is the pedal's again",
         [&](Vec2 at) {
             hold();
             Touches({{2, at, {}, TouchPhase::Began}});
             letGo();
             // The lift ends the layer's claim on finger 2, and the next touch with the same id is
             // a fresh press with a full click.
             Touches({});
             Touches({{2, at, {}, TouchPhase::Began}});
             Touches({});
         },
         {"Pedal:Enter", "Pedal:Down", "Pedal:Up", "Pedal:Click", "Pedal:Exit"}},
        {"a scripted press under the layer reaches nothing, even once it closes",
         [&](Vec2) {
             hold();
             // The frame is counted from now, since the cases before have already run a number of
             // frames. The press falls due in the first of the two frames below, while the layer
             // still holds the pointer, and it is dropped rather than kept for later.
             const std::string line = R"({"frame": )" + std::to_string(Time::frameCount() + 1) +
                                      R"(, "press": "Canvas/Pedal"})";
             ASSERT_TRUE(input.LoadScriptText(line, "test"));
             fx.Step(2);
             letGo();
             fx.Step(2);
         },
         {}},
    };
    GameObject* pedal = Element("Pedal", {.size = {200, 400}});
    pedal->AddComponent<EventRecorder>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        c.act(ScreenPoint(pedal));
        EXPECT_EQ(events, c.expected);
        // The cases share one input system, so a hold left over here would silence the pedal in
        // the next one.
        EXPECT_FALSE(input.pointerHeld());
    }
}

}  // namespace
