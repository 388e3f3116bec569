// The auto-zoom beside the chase camera of a parked car: a wall on the line from the car
// to its orbit object brings the chase camera in, closer than the chase camera would go
// by itself; a clear line lets it back out to the auto-zoom's longest distance; the orbit
// object keeps its own distance whatever happens to the chase camera's.
#include <gtest/gtest.h>

#include "cameras/ArabaKameraKontrol.h"
#include "cameras/OtoZoom.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsStoreSystem.h"
#include "support/CarFixture.h"

namespace {

constexpr float kFrame = 0.02f;

class AutoZoom : public ::testing::Test {
protected:
    AutoZoom() {
        fx.engine.screen.width = 1200;
        fx.engine.screen.height = 720;
        fx.engine.AddSystem(store);
        fx.engine.AddSystem(input);
        SettingsStore::SetString("Araba", "Araba1");
        GameObject* eye = fx.Make("Kamera0");
        eye->AddComponent<Camera>();
        chase = eye->AddComponent<ArabaKameraKontrol>();
        chase->maxmesafe = chase->mesafe = 6.5f;
        // Without a probe point the chase camera's own wall test stays out of the way.
        GameObject* orbitObject = fx.Make("OtoZoomNoktasi");
        zoom = orbitObject->AddComponent<OtoZoom>();
        zoom->Kamera = eye->GetComponent<Camera>();
        zoom->mesafe = 6.5f;
        zoom->maxmesafe = 6.0f;
        // The orbit centre level with the car's root (its target rides 0.55 m higher), so
        // the line from the car runs level and hits a wall at its near face.
        zoom->hedefYükseklik = -0.55f;
        fx.SetUp();
        for (Wheel* w : fx.wheels) w->SetEnabled(false);
        fx.Step(1, kFrame);
        zoom->ButonSağ = false;
        zoom->x = 0.0f;
        zoom->y = 0.0f;
        fx.Step(1, kFrame);
    }
    ~AutoZoom() override { fx.engine.RemoveSystem(input); }

    /// A wall across the line behind the car, its near face `distance` behind the car.
    GameObject* Wall(float distance, const char* tag = "Duvar") {
        GameObject* wall = fx.Make("Engel");
        wall->tag = tag;
        const Vec3 car = fx.car->transform().position();
        wall->transform().SetPosition({car.x, car.y, car.z - distance - 0.5f});
        wall->AddComponent<BoxCollider>()->size = {20, 20, 1};
        return wall;
    }
    float OrbitDistance() const {
        const Vec3 centre = fx.car->FindChild("Araba1KameraHedefi")->transform().position() +
                            Vec3(0.0f, zoom->hedefYükseklik, 0.0f);
        return math::Distance(zoom->transform().position(), centre);
    }

    CarFixture fx{{.position = {0, -0.05f, 0},
                   .ground = false,
                   .car = {{"components", {{{"type", "Rigidbody"}, {"isKinematic", true}}}}},
                   .holdSetUp = true}};
    SettingsStoreSystem store;
    InputSystem input;
    ArabaKameraKontrol* chase = nullptr;
    OtoZoom* zoom = nullptr;
};

TEST_F(AutoZoom, SetUpFindsTheCarAndItsTarget) {
    EXPECT_EQ(zoom->ArabaNesnesi.get(), fx.car);
    ASSERT_TRUE(zoom->ArabaMerkezi);
    EXPECT_EQ(zoom->ArabaMerkezi->gameObject().name, "Araba1KameraHedefi");
    EXPECT_EQ(zoom->Transformum.get(), &zoom->transform());
}

TEST_F(AutoZoom, AWallBringsTheChaseCameraInBelowItsOwnMinimum) {
    const struct {
        float wall;      // m behind the car
        float before;    // the chase camera's distance then
        float expected;  // and after one frame
    } cases[] = {{0.5f, 6.0f, 0.5f}, {3.0f, 6.0f, 3.0f}, {4.0f, 2.0f, 2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wall);
        GameObject* wall = Wall(c.wall);
        chase->mesafe = c.before;
        fx.Step(1, kFrame);
        EXPECT_NEAR(chase->mesafe, c.expected, 2e-3f);
        fx.scene().Destroy(wall);
        fx.Step(1, kFrame);
    }
}

TEST_F(AutoZoom, AClearLineLetsTheChaseCameraOutToTheLongestDistanceAndHoldsItThere) {
    chase->mesafe = 5.0f;
    float last = chase->mesafe;
    for (int i = 0; i < 100; ++i) {
        fx.Step(1, kFrame);
        // The auto-zoom grows it by 2 m/s; the chase camera's own test is off (no probe).
        if (last < zoom->maxmesafe) {
            EXPECT_NEAR(chase->mesafe, last + 2.0f * kFrame, 1e-4f);
        }
        last = chase->mesafe;
    }
    EXPECT_EQ(chase->mesafe, zoom->maxmesafe);

    // Behind something that is not a wall it backs out 5 m/s.
    Wall(2.0f, "Untagged");
    chase->mesafe = 3.0f;
    fx.Step(1, kFrame);
    EXPECT_NEAR(chase->mesafe, 3.1f, 1e-4f);
}

TEST_F(AutoZoom, TheOrbitObjectKeepsItsOwnDistance) {
    zoom->distmod = 0.5f;
    Wall(1.0f);
    for (int i = 0; i < 10; ++i) {
        fx.Step(1, kFrame);
        EXPECT_NEAR(OrbitDistance(), 6.0f, 1e-3f);
    }
    EXPECT_LT(chase->mesafe, 1.5f);
}

TEST_F(AutoZoom, WithoutTheChaseCameraOnlyTheOrbitRuns) {
    zoom->Kamera = nullptr;
    chase->mesafe = 3.0f;
    zoom->x = 90.0f;
    fx.Step(5, kFrame);
    EXPECT_EQ(chase->mesafe, 3.0f);
    EXPECT_NEAR(zoom->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(OrbitDistance(), 6.5f, 1e-3f);
}

TEST_F(AutoZoom, TheOrbitFollowsTheSameTouchRulesAsTheChaseCamera) {
    zoom->ButonSağ = true;
    input.SetTouches({Touch{.fingerId = 0, .position = {600, 360}}});
    fx.Step(1, kFrame);
    EXPECT_FALSE(zoom->ButonSağ);
    input.SetTouches({Touch{.fingerId = 0, .position = {600, 300}}});
    fx.Step(1, kFrame);
    EXPECT_EQ(zoom->y, 70.0f);  // dragged down 60 px tips it 90 degrees: held at 70
    input.SetTouches({Touch{.fingerId = 0, .position = {100, 100}},
                      Touch{.fingerId = 1, .position = {600, 400}}});
    fx.Step(1, kFrame);
    EXPECT_TRUE(zoom->ButonSağ);
}

}  // namespace
