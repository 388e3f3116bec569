// The camera-switch button cycling the views of a scene, the map follower holding its
// height, and menu objects pinned to the screen edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cameras/HaritaNesneTakipEt.h"
#include "cameras/KameraDegistir.h"
#include "cameras/MenuKoordinat.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "support/SceneFixture.h"

namespace {

// Each test here builds named objects in a scene, steps it so that the script under test sets
// itself up, then presses, moves or resizes something and reads back which objects are active or
// where they stand. The view tests share this fixture: a scene, the switcher and the log lines
// caught while the test runs. Their views have to be made before Switch(), because the switcher
// counts them during set-up. The map and menu tests use none of this and build a scene of their
// own.
class CameraSwitch : public ::testing::Test {
protected:
    CameraSwitch() {
        sink_ = Log::AddSink([this](const std::string& line) { log.push_back(line); });
    }
    // The sink writes into `log` through `this`, and `log` is destroyed before `fx`. Removing the
    // sink first keeps a message logged during scene teardown from reaching a dead vector.
    ~CameraSwitch() override { Log::RemoveSink(sink_); }

    GameObject* View(const std::string& name, bool active = true) {
        GameObject* go = fx.Make(name);
        go->AddComponent<Camera>();
        go->SetActive(active);
        return go;
    }
    KameraDegistir* Switch() {
        switcher = fx.Make("GorusDegistir")->AddComponent<KameraDegistir>();
        fx.Step();
        return switcher;
    }
    /// The names of the views shown now.
    std::string Shown() const {
        std::string out;
        // Names are joined with commas, so two views left on together read "Kamera0,Kamera1" and
        // fail a comparison with a single name. With no view on, the result is empty.
        for (GameObject* go : fx.scene().ActiveObjects())
            if (KameraDegistir::IsView(go->name)) out += (out.empty() ? "" : ",") + go->name;
        return out;
    }
    bool Logged(const std::string& part) const {
        for (const std::string& line : log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    // Mutable because Shown() is const yet asks the fixture for its scene.
    mutable SceneFixture fx;
    KameraDegistir* switcher = nullptr;
    std::vector<std::string> log;

private:
    int sink_ = 0;
};

// The views are made in the order 2, 0, 1, so the expected order can come only from the numbers in
// their names.
TEST_F(CameraSwitch, PressesCycleTheNumberedViewsAndWrap) {
    View("Kamera2");
    View("Kamera0");
    View("Kamera1");
    Switch();
    EXPECT_EQ(switcher->KameraSayisi, 3);
    EXPECT_EQ(Shown(), "Kamera0");
    EXPECT_EQ(Camera::main()->gameObject().name, "Kamera0");
    for (const char* expected : {"Kamera1", "Kamera2", "Kamera0", "Kamera1"}) {
        switcher->OnPointerDown({});
        fx.Step();
        EXPECT_EQ(Shown(), expected);
        EXPECT_EQ(Camera::main()->gameObject().name, expected);
    }
    // The streamed message is evaluated only on failure, so front() is not called on an empty log.
    EXPECT_TRUE(log.empty()) << log.front();
}

// A view's name starts with "Kamera", case-sensitive, and has at least one more character, digit
// or letter. The word further inside a name does not count.
TEST_F(CameraSwitch, WhichObjectsAreViews) {
    const struct {
        const char* name;
        bool view;
    } cases[] = {
        {"Kamera0", true},  {"Kamera10", true},   {"KameraArka", true},         {"Kamera", false},
        {"kamera1", false}, {"AnaKamera", false}, {"Araba1KameraHedefi", false}};
    for (const auto& c : cases) EXPECT_EQ(KameraDegistir::IsView(c.name), c.view) << c.name;
}

TEST_F(CameraSwitch, ALetteredViewCountsButIsNeverShownAfterAPress) {
    View("Kamera0");
    View("KameraArka");
    View("Kamera1");
    GameObject* plain = fx.Make("Kamera");
    Switch();
    EXPECT_EQ(switcher->KameraSayisi, 3);
    EXPECT_TRUE(plain->activeSelf());
    // Three views make the number run 0, 1, 2, 0, 1. KameraArka raises the count to 3 but has no
    // number, so the second press hides Kamera1 and finds nothing to show.
    for (const char* expected : {"Kamera1", "", "Kamera0", "Kamera1"}) {
        switcher->Degistir();
        EXPECT_EQ(Shown(), expected);
    }
    // Number 2 is missing between the views: the author hears of it.
    EXPECT_TRUE(Logged("no Kamera2")) << testing::PrintToString(log);
}

TEST_F(CameraSwitch, OnlyKamera0ShowsItselfAgainAndAnInactiveViewIsNeverSwitched) {
    View("Kamera0");
    GameObject* late = View("Kamera1", false);
    Switch();
    // The inactive Kamera1 is left out of the count. With a count of 1, each press wraps from 0
    // straight back to 0.
    EXPECT_EQ(switcher->KameraSayisi, 1);
    for (int i = 0; i < 3; ++i) {
        switcher->Degistir();
        EXPECT_EQ(Shown(), "Kamera0");
        EXPECT_FALSE(late->activeSelf());
    }
}

TEST_F(CameraSwitch, BadViewSetsAreReportedAndNothingBreaks) {
    // No Kamera0, and a view without a camera.
    View("Kamera1");
    fx.Make("Kamera2");
    Switch();
    EXPECT_TRUE(Logged("no Kamera0")) << testing::PrintToString(log);
    EXPECT_TRUE(Logged("Kamera2 has no camera")) << testing::PrintToString(log);
    EXPECT_EQ(Shown(), "");
    switcher->Degistir();
    EXPECT_EQ(Shown(), "Kamera1");

    // A view destroyed since set-up is skipped.
    fx.scene().Destroy(fx.scene().Find("Kamera2"));
    fx.Step();
    // The count from set-up still holds after the destruction: the first press wraps from 1 to the
    // missing number 0 and shows nothing, the second reaches Kamera1 again.
    switcher->Degistir();
    switcher->Degistir();
    EXPECT_EQ(Shown(), "Kamera1");
}

TEST(MapFollower, KeepsItsHeightAndFollowsAcrossTheGround) {
    SceneFixture fx;
    GameObject* car = fx.Make("Araba1");
    GameObject* map = fx.Make("HaritaKamerasi");
    map->transform().SetEulerAngles({90, 0, 0});
    auto* follower = map->AddComponent<HaritaNesneTakipEt>();
    follower->TakipEdilecekNesne = car;
    follower->yPozisyonu = 120.0f;
    // The car's own height changes between the positions and must not leak through: (15, 4, -30)
    // puts the map camera at (15, 120, -30).
    for (const Vec3 at : {Vec3(0, 0, 0), Vec3(15, 4, -30), Vec3(-200, -3, 90)}) {
        car->transform().SetPosition(at);
        fx.Step();
        const Vec3 p = map->transform().position();
        EXPECT_EQ(p, Vec3(at.x, 120.0f, at.z));
        EXPECT_NEAR(map->transform().eulerAngles().x, 90.0f, 1e-3f);
    }
    // Once its target is gone it stays where it was.
    fx.scene().Destroy(car);
    fx.Step();
    EXPECT_EQ(map->transform().position(), Vec3(-200, 120, 90));
}

// One percent is the height divided by 100 in whole pixels. Heights 1080 and 1079 both give 10, so
// 10 percent lands at 100 and 50 percent at 500, not 540; height 99 gives 0, so even 90 percent
// stays at the bottom. "Sol" puts x at 0 and "Sag" at the screen width, while z comes from the
// camera. "Orta" is neither side, and the object keeps its place.
TEST(MenuPinning, PinsToTheScreenEdgesInWholeHundredthsOfTheHeight) {
    const struct {
        int w, h;
        const char* side;
        float percent;
        Vec3 expected;
    } cases[] = {
        {1920, 1080, "Sol", 10, {0, 100, -5}},    {1920, 1079, "Sol", 10, {0, 100, -5}},
        {1920, 1080, "Sag", 50, {1920, 500, -5}}, {800, 99, "Sag", 90, {800, 0, -5}},
        {1280, 720, "Orta", 50, {7, 8, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.side << " " << c.percent);
        SceneFixture fx;
        fx.engine.screen.width = c.w;
        fx.engine.screen.height = c.h;
        GameObject* camera = fx.Make("MenuKamerasi");
        camera->transform().SetPosition({3, 4, -5});
        GameObject* item = fx.Make("Dugme");
        item->transform().SetPosition({7, 8, 9});
        auto* pin = item->AddComponent<MenuKoordinat>();
        pin->Kamera = camera;
        pin->SagSol = c.side;
        pin->DikeyYuzde = c.percent;
        fx.Step();
        EXPECT_EQ(item->transform().position(), c.expected);
        // Every frame again: a resized screen moves it.
        fx.engine.screen.width = c.w / 2;
        fx.Step();
        // Only the right edge depends on the width: 1920 halved moves the object to 960, while a
        // "Sol" object would stay at 0.
        if (std::string(c.side) == "Sag") {
            EXPECT_EQ(item->transform().position().x, c.w / 2);
        }
    }
}

}  // namespace
