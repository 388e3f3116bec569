// The pedals as the player uses them: where a finger rests on the gas pedal opens the
// throttle, lifting it closes the throttle and may backfire, the event-trigger brake
// logs what happens on it and brakes on entry, and the touch diagnostic names what a
// new finger lands on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ControlsFixture.h"
#include "controls/FrenPedalScript.h"
#include "controls/GazPedalHassasiyet.h"
#include "controls/PedalKontrol.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventTrigger.h"
#include "support/LogCapture.h"

namespace {

/// The gas pedal, 400 units tall with its pivot at the centre, and its travel markers
/// 100 units above and below the pivot (200 apart).
struct GasPedalScreen : ControlsFixture {
    GasPedalScreen(int w, int h, const char* profileCar = "Araba1")
        : ControlsFixture(w, h, profileCar) {
        fx.scene().BeginBuild();
        pedalObject = Element("GazPedal", {700, -200}, {220, 400});
        GameObject* start = Element("Baslangic", {0, 100}, {10, 10}, pedalObject, false);
        GameObject* end = Element("Son", {0, -100}, {10, 10}, pedalObject, false);
        pedal = pedalObject->AddComponent<GazPedalHassasiyet>();
        pedal->BaslangicNoktasiNesnesi = start;
        pedal->SonNoktaNesnesi = end;
        fx.scene().EndBuild();
        fx.Step();
    }
    GameObject* pedalObject = nullptr;
    GazPedalHassasiyet* pedal = nullptr;
};

struct TravelCase {
    float localY;     ///< finger above (+) or below (-) the pivot, pedal units
    float gazDegeri;  ///< the pedal's raw position
    float throttle;   ///< what the controller gets
};

TEST(GasPedal, FingerPositionOpensTheThrottleOnEveryScreenSize) {
    const TravelCase cases[] = {{100, 0.0f, 0.0f},
                                {0, 0.5f, 0.5f},
                                {-100, 1.0f, 1.0f},
                                {-150, 1.25f, 1.0f},
                                {150, -0.25f, 0.0f}};
    // The phone's own resolution and a smaller desktop window give the same pedal.
    const Vec2 screens[] = {{1920, 1080}, {1280, 720}, {2400, 1080}};
    for (Vec2 screen : screens)
        for (const TravelCase& c : cases) {
            SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y << " at " << c.localY);
            GasPedalScreen s(static_cast<int>(screen.x), static_cast<int>(screen.y));
            s.Down(0, ControlsFixture::At(s.pedalObject, {0, c.localY}));
            EXPECT_NEAR(s.pedal->GazDegeri, c.gazDegeri, 1e-4f);
            EXPECT_TRUE(s.pedal->GazaBasildi);
            EXPECT_TRUE(s.controller->Gaz);
            EXPECT_NEAR(s.controller->ThrottleDegeri, c.throttle, 1e-4f);
            EXPECT_EQ(s.controller->ThrottleInputDegeri, 1.0f);
        }
}

TEST(GasPedal, SlidingTheFingerDownOpensTheThrottleFurther) {
    GasPedalScreen s(1920, 1080);
    s.Down(0, ControlsFixture::At(s.pedalObject, {0, 50}));
    EXPECT_NEAR(s.controller->ThrottleDegeri, 0.25f, 1e-4f);
    s.Down(0, ControlsFixture::At(s.pedalObject, {0, -60}));
    EXPECT_NEAR(s.pedal->GazDegeri, 0.8f, 1e-4f);
    EXPECT_NEAR(s.controller->ThrottleDegeri, 0.8f, 1e-4f);
    // Off the bottom of the pedal the finger still counts: full throttle, no more.
    s.Down(0, ControlsFixture::At(s.pedalObject, {0, -400}));
    EXPECT_NEAR(s.pedal->GazDegeri, 2.5f, 1e-4f);
    EXPECT_EQ(s.controller->ThrottleDegeri, 1.0f);
}

TEST(GasPedal, WithFullThrottleSetAnyPlaceOnThePedalOpensItFully) {
    GasPedalScreen s(1920, 1080);
    s.pedal->TamGaz = true;
    for (const float localY : {100.0f, 0.0f, -60.0f}) {
        SCOPED_TRACE(localY);
        s.Down(0, ControlsFixture::At(s.pedalObject, {0, localY}));
        EXPECT_EQ(s.controller->ThrottleDegeri, 1.0f);
    }
    s.Up(0);
    EXPECT_EQ(s.controller->ThrottleDegeri, 0.0f) << "lifting still closes it";
}

TEST(GasPedal, ReleaseClosesTheThrottleAndBackfiresOnlyAboveTheThreshold) {
    const struct {
        float rpm;
        bool backfire;
    } cases[] = {{6200, true}, {5001, true}, {5000, false}, {900, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rpm);
        GasPedalScreen s(1920, 1080);
        s.Down(0, ControlsFixture::At(s.pedalObject, {0, -80}));
        s.drivetrain->rpm = c.rpm;
        s.Up(0);
        EXPECT_FALSE(s.controller->Gaz);
        EXPECT_EQ(s.controller->ThrottleDegeri, 0.0f);
        EXPECT_EQ(s.controller->ThrottleInputDegeri, 1.0f);
        EXPECT_FALSE(s.pedal->GazaBasildi);
        EXPECT_EQ(s.flame->isPlaying(), c.backfire);
        // The raw pedal values keep the last finger position.
        EXPECT_NEAR(s.pedal->GazDegeri, 0.9f, 1e-4f);
        // Once free the pedal writes nothing, so other controls can set the throttle.
        s.controller->ThrottleDegeri = 0.7f;
        s.fx.Step();
        EXPECT_EQ(s.controller->ThrottleDegeri, 0.7f);
    }
}

TEST(GasPedal, HidingTheHeldPedalLetsGoOfTheGas) {
    GasPedalScreen s(1920, 1080);
    s.Down(0, ControlsFixture::At(s.pedalObject, {0, -100}));
    ASSERT_TRUE(s.controller->Gaz);
    s.pedalObject->SetActive(false);
    EXPECT_FALSE(s.controller->Gaz);
    EXPECT_EQ(s.controller->ThrottleDegeri, 0.0f);
    EXPECT_FALSE(s.pedal->GazaBasildi);
}

TEST(GasPedal, WithoutThePlayerCarThePedalOnlyTracksTheFinger) {
    GasPedalScreen s(1920, 1080, "Araba9");
    s.Down(0, ControlsFixture::At(s.pedalObject, {0, -100}));
    EXPECT_NEAR(s.pedal->GazDegeri, 1.0f, 1e-4f);
    EXPECT_FALSE(s.controller->Gaz);
    s.Up(0);
    EXPECT_FALSE(s.pedal->GazaBasildi);
    EXPECT_FALSE(s.flame->isPlaying());
}

TEST(GasPedal, MarkersOnTopOfEachOtherKeepTheLastPosition) {
    GasPedalScreen s(1920, 1080);
    s.Down(0, ControlsFixture::At(s.pedalObject, {0, 0}));
    s.Up(0);
    s.pedal->SonNoktaNesnesi->GetComponent<RectTransform>()->anchoredPosition = {0, 100};
    s.fx.Step();
    s.Down(0, ControlsFixture::At(s.pedalObject, {0, -100}));
    EXPECT_NEAR(s.pedal->GazDegeri, 0.5f, 1e-4f);
    EXPECT_NEAR(s.controller->ThrottleDegeri, 0.5f, 1e-4f);
}

struct BrakePedalScreen : ControlsFixture {
    BrakePedalScreen() {
        fx.scene().BeginBuild();
        pedalObject = Element("FrenPedal", {450, -250}, {200, 300});
        trigger = pedalObject->AddComponent<EventTrigger>();
        script = pedalObject->AddComponent<FrenPedalScript>();
        script->ArabaNesnesi = car;
        fx.scene().EndBuild();
        fx.Step();
    }
    GameObject* pedalObject = nullptr;
    EventTrigger* trigger = nullptr;
    FrenPedalScript* script = nullptr;
};

TEST(BrakePedal, EntryBrakesAndEveryEventIsLoggedUnderThePedalsName) {
    BrakePedalScreen s;
    const EventTriggerType wired[] = {EventTriggerType::PointerClick, EventTriggerType::PointerDown,
                                      EventTriggerType::PointerUp, EventTriggerType::PointerEnter,
                                      EventTriggerType::PointerExit};
    ASSERT_EQ(s.trigger->triggers.size(), std::size(wired));
    for (std::size_t i = 0; i < std::size(wired); ++i) {
        EXPECT_EQ(s.trigger->triggers[i].eventID, wired[i]);
        EXPECT_EQ(s.trigger->triggers[i].callback.size(), 1u);
    }

    s.controller->Gaz = true;
    LogCapture log;
    s.Down(3, ControlsFixture::At(s.pedalObject));
    EXPECT_FALSE(s.controller->Gaz);
    EXPECT_TRUE(s.controller->Fren);
    s.Up(3);
    // Lifting the finger leaves the brake on: only the brake button or the keys free it.
    EXPECT_TRUE(s.controller->Fren);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"FrenPedalPointer enter", "FrenPedalpointer aşağı",
                                        "FrenPedalPointer yukarı", "FrenPedalTıklanma",
                                        "FrenPedalPointer çıkış"}));
}

TEST(BrakePedal, PointerDataHandlerLogsThePointer) {
    BrakePedalScreen s;
    LogCapture log;
    PointerEventData data;
    data.pointerId = 2;
    data.position = {10, 20};
    s.script->OnPointerClickWithPointerData(data);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "FrenPedal Pointer Tıklanma :" + data.ToString());
}

TEST(BrakePedal, WithoutAnEventTriggerOrACarNothingHappens) {
    ControlsFixture s;
    s.fx.scene().BeginBuild();
    GameObject* bare = s.Element("FrenPedal", {0, 0}, {200, 200});
    auto* script = bare->AddComponent<FrenPedalScript>();
    s.fx.scene().EndBuild();
    LogCapture log;
    s.Down(0, ControlsFixture::At(bare));
    s.Up(0);
    EXPECT_FALSE(script->eventTrigger);
    EXPECT_TRUE(log.lines.empty());

    // Wired but pointed at no car: the lines are still written, the brake is not touched.
    BrakePedalScreen wired;
    wired.script->ArabaNesnesi = nullptr;
    wired.Down(0, ControlsFixture::At(wired.pedalObject));
    EXPECT_FALSE(wired.controller->Fren);
}

TEST(TouchDiagnostic, NamesWhatANewFingerLandsOnOnce) {
    ControlsFixture s(1280, 720);
    s.fx.scene().BeginBuild();
    // Off to the side of the car, which is parked at the origin.
    GameObject* eye = s.fx.Make("Kamera0");
    eye->transform().SetPosition({50, 0, 0});
    auto* camera = eye->AddComponent<Camera>();
    GameObject* box = s.fx.Make("Kutu");
    box->transform().SetPosition({50, 0, 10});
    box->AddComponent<BoxCollider>()->size = {2, 2, 2};
    s.fx.Make("Tani")->AddComponent<PedalKontrol>()->Kamera = camera;
    s.fx.scene().EndBuild();
    s.fx.Step();

    LogCapture log;
    s.Down(0, {640, 360});
    s.Down(0, {641, 361});
    s.fx.Step(3);
    s.Up(0);
    EXPECT_EQ(log.lines, std::vector<std::string>{"Kutu"});

    log.lines.clear();
    s.Down(1, {20, 700});  // the sky
    s.Up(1);
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
