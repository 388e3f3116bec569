// The chase camera behind a parked car: rolling with the phone, swinging back behind the
// car, orbiting under a finger, its pitch limits and the pull-in in front of walls.
#include <gtest/gtest.h>

#include <vector>

#include "cameras/ArabaKameraKontrol.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsStoreSystem.h"
#include "support/CarFixture.h"
#include "vehicle/CarController.h"

namespace {

// One physics step per frame keeps the per-step rules easy to read.
constexpr float kStep = 0.02f;
// A screen whose band edges are whole pixels: W/3 = 400, 0.6 W = 720; 0.25 H = 180,
// 0.5 H = 360, 0.7 H = 504, 0.75 H = 540.
constexpr int kW = 1200;
constexpr int kH = 720;

/// The player car parked with its camera target at (0, 0.5, 0), and the chase camera with
/// its probe point.
class ChaseScene {
public:
    explicit ChaseScene(Vec3 cameraEuler = {10, 0, 25}) {
        fx.engine.screen.width = kW;
        fx.engine.screen.height = kH;
        fx.engine.AddSystem(store);
        fx.engine.AddSystem(input);
        SettingsStore::SetString("Araba", "Araba1");
        controller = fx.controller;
        target = fx.car->FindChild("Araba1KameraHedefi");
        GameObject* eye = fx.Make("Kamera");
        eye->transform().SetPosition({0, 3, -8});
        eye->transform().SetEulerAngles(cameraEuler);
        camera = eye->AddComponent<ArabaKameraKontrol>();
        camera->RayCastNoktasi = fx.Make("RayCastNoktasi");
        fx.SetUp();
        for (Wheel* w : fx.wheels) w->SetEnabled(false);  // its wheels at rest
        fx.Step(1, kStep);
    }
    ~ChaseScene() { fx.engine.RemoveSystem(input); }

    void Finger(Vec2 at) {
        input.SetTouches({Touch{.fingerId = 0, .position = at}});
        fx.Step(1, kStep);
    }
    void Fingers(std::vector<Touch> touches) {
        input.SetTouches(std::move(touches));
        fx.Step(1, kStep);
    }
    void Lift() {
        input.SetTouches({});
        fx.Step(1, kStep);
    }
    /// A wall (or another obstacle) across the view, its near face `distance` behind
    /// the target.
    GameObject* Obstacle(float distance, const char* tag) {
        GameObject* wall = fx.Make("Engel");
        wall->tag = tag;
        wall->transform().SetPosition({0, 0.5f, -distance - 0.5f});
        wall->AddComponent<BoxCollider>()->size = {20, 20, 1};
        return wall;
    }
    float CameraYaw() const { return camera->transform().eulerAngles().y; }

    // Parked: a kinematic body, so walls the tests put through it do not push it away, with
    // its root where its camera target comes out at 0.5 m above the origin.
    CarFixture fx{{.position = {0, -0.05f, 0},
                   .ground = false,
                   .car = {{"components", {{{"type", "Rigidbody"}, {"isKinematic", true}}}}},
                   .holdSetUp = true}};
    SettingsStoreSystem store;
    InputSystem input;
    CarController* controller = nullptr;
    GameObject* target = nullptr;
    ArabaKameraKontrol* camera = nullptr;
};

class ChaseCamera : public ::testing::Test, public ChaseScene {};

TEST_F(ChaseCamera, SetUpTakesTheCamerasAnglesAndPlacesTheProbe) {
    EXPECT_EQ(camera->Hedef.get(), &target->transform());
    EXPECT_EQ(camera->Transformum.get(), &camera->transform());
    EXPECT_TRUE(camera->ButonSağ);
    EXPECT_NEAR(camera->y, 16.0f, 1e-3f);
}

TEST(ChaseCameraSetUp, ACameraTippedUpStartsTippedUpNotAtItsSteepest) {
    ChaseScene s({-8, 30, 0});
    EXPECT_NEAR(s.camera->y, -2.0f, 1e-3f);
    // Auto-follow has already swung it one step towards the car's heading.
    EXPECT_NEAR(s.camera->x, 30.0f * (1.0f - 3.0f * kStep), 1e-2f);
}

TEST_F(ChaseCamera, RollIsExactlyLevelWithoutTiltAndFollowsThePhoneWithIt) {
    EXPECT_EQ(camera->z, 0.0f);
    const Vec3 right = camera->transform().right();
    EXPECT_NEAR(right.y, 0.0f, 1e-6f);

    controller->SensorAcik = true;
    input.SetAcceleration({0.5f, 0, -1});
    fx.Step(1, kStep);
    // Half a g aims at -13.5 degrees; one step closes a fifth of the way.
    EXPECT_NEAR(math::DeltaAngle(0.0f, camera->z), -13.5f * 0.2f, 1e-3f);
    fx.Step(100, kStep);
    EXPECT_NEAR(math::DeltaAngle(0.0f, camera->transform().eulerAngles().z), -13.5f, 0.05f);

    controller->SensorAcik = false;
    fx.Step(1, kStep);
    EXPECT_EQ(camera->z, 0.0f);
}

TEST_F(ChaseCamera, ADragBesideTheMiddleOrbitsAndTheViewSwingsBack) {
    Finger({0.3f * kW, 0.5f * kH});
    const float before = camera->x;
    Finger({0.3f * kW + 20, 0.5f * kH});
    EXPECT_FLOAT_EQ(camera->pointer_x, 20.0f);
    EXPECT_NEAR(camera->x, before + 30.0f, 1e-3f);
    EXPECT_TRUE(camera->ButonSağ);

    Lift();
    // Each step closes rotasyonKayganlığı x dt of the angle left to the car's heading.
    for (int i = 0; i < 5; ++i) {
        const float left = math::DeltaAngle(CameraYaw(), target->transform().eulerAngles().y);
        fx.Step(1, kStep);
        const float now = math::DeltaAngle(CameraYaw(), target->transform().eulerAngles().y);
        EXPECT_NEAR(now, left * (1.0f - 3.0f * kStep), 1e-2f);
    }
}

TEST_F(ChaseCamera, ADragInTheMiddleTakesTheViewFromAutoFollow) {
    Finger({0.5f * kW, 0.5f * kH});
    Finger({0.5f * kW + 30, 0.5f * kH});
    EXPECT_FALSE(camera->ButonSağ);
    Lift();
    const float kept = camera->x;
    fx.Step(30, kStep);
    EXPECT_EQ(camera->x, kept);

    // A second finger high in the middle hands the view back.
    Fingers({Touch{.fingerId = 0, .position = {100, 100}},
             Touch{.fingerId = 1, .position = {0.5f * kW, 0.6f * kH}}});
    EXPECT_TRUE(camera->ButonSağ);
}

TEST_F(ChaseCamera, PitchStopsAtItsLimits) {
    Finger({0.5f * kW, 0.5f * kH});
    for (int i = 0; i < 10; ++i) Finger({0.5f * kW, 0.5f * kH - 40.0f * (i + 1) + 0.0f});
    EXPECT_EQ(camera->y, 70.0f);
    for (int i = 0; i < 10; ++i) Finger({0.5f * kW, 0.3f * kH + 30.0f * (i + 1)});
    EXPECT_EQ(camera->y, -8.0f);
    EXPECT_EQ(ArabaKameraKontrol::ClampAngle(-400, -8, 70), -8.0f);
    EXPECT_EQ(ArabaKameraKontrol::ClampAngle(365, -8, 70), 5.0f);
    EXPECT_EQ(ArabaKameraKontrol::ClampAngle(-370, -90, 90), -10.0f);
}

TEST_F(ChaseCamera, BandEdgesCountAsOutside) {
    struct Case {
        Vec2 at;
        bool switchesOff;
    };
    const Case offBand[] = {{{400, 360}, false}, {{720, 360}, false}, {{500, 180}, false},
                            {{500, 540}, false}, {{401, 181}, true},  {{719, 539}, true}};
    for (const Case& c : offBand) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        camera->ButonSağ = true;
        Finger(c.at);
        EXPECT_EQ(camera->ButonSağ, !c.switchesOff);
        Lift();
    }
    const Case onBand[] = {
        {{500, 360}, false}, {{500, 504}, false}, {{400, 400}, false}, {{500, 361}, true}};
    for (const Case& c : onBand) {
        SCOPED_TRACE(testing::Message() << "second finger " << c.at.x << "," << c.at.y);
        camera->ButonSağ = false;
        Fingers(
            {Touch{.fingerId = 0, .position = {50, 50}}, Touch{.fingerId = 1, .position = c.at}});
        EXPECT_EQ(camera->ButonSağ, c.switchesOff);
        Lift();
    }
    // The orbit area's edges, a quarter in from each side: a finger sliding along one
    // turns nothing; just inside it turns the view.
    const struct {
        Vec2 from, to;
        bool orbits;
    } orbitEdges[] = {{{300, 300}, {300, 360}, false}, {{900, 300}, {900, 360}, false},
                      {{800, 180}, {830, 180}, false}, {{800, 540}, {830, 540}, false},
                      {{899, 500}, {899, 539}, true},  {{301, 181}, {331, 181}, true}};
    for (const auto& c : orbitEdges) {
        SCOPED_TRACE(testing::Message() << "orbit " << c.to.x << "," << c.to.y);
        camera->ButonSağ = false;
        Finger(c.from);
        const float yaw = camera->x, pitch = camera->y;
        Finger(c.to);
        EXPECT_EQ(camera->x != yaw || camera->y != pitch, c.orbits);
        Lift();
    }
}

TEST_F(ChaseCamera, ClicksOnTheBandEdgesCountAsOutside) {
    const struct {
        int button;
        Vec2 at;
        bool followBefore, followAfter;
    } cases[] = {
        {0, {400, 360}, true, true},   {0, {720, 360}, true, true},   {0, {500, 180}, true, true},
        {0, {500, 540}, true, true},   {0, {401, 539}, true, false},  {1, {500, 360}, false, false},
        {1, {500, 504}, false, false}, {1, {720, 400}, false, false}, {1, {500, 300}, false, false},
        {1, {719, 361}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "button " << c.button << " at " << c.at.x << "," << c.at.y);
        camera->ButonSağ = c.followBefore;
        input.SetMouse(c.at, c.button, true);
        fx.Step(1, kStep);
        input.SetMouse(c.at, c.button, false);
        fx.Step(1, kStep);
        EXPECT_EQ(camera->ButonSağ, c.followAfter);
    }
}

TEST_F(ChaseCamera, ClicksInTheMiddleSwitchAutoFollow) {
    input.SetMouse({0.5f * kW, 0.5f * kH}, 0, true);
    fx.Step(1, kStep);
    input.SetMouse({0.5f * kW, 0.5f * kH}, 0, false);
    fx.Step(1, kStep);
    EXPECT_FALSE(camera->ButonSağ);
    input.SetMouse({0.5f * kW, 0.6f * kH}, 1, true);
    fx.Step(1, kStep);
    input.SetMouse({0.5f * kW, 0.6f * kH}, 1, false);
    fx.Step(1, kStep);
    EXPECT_TRUE(camera->ButonSağ);

    // A click released in a frame too short for a physics step still counts.
    input.SetMouse({0.5f * kW, 0.5f * kH}, 0, true);
    fx.Step(1, kStep);
    input.SetMouse({0.5f * kW, 0.5f * kH}, 0, false);
    fx.Step(1, 0.005f);
    fx.Step(1, kStep);
    EXPECT_FALSE(camera->ButonSağ);
}

TEST_F(ChaseCamera, AWallPullsTheCameraInAtOnce) {
    const struct {
        float wall;
        float distance;
    } cases[] = {{0.5f, 1.0f}, {4.0f, 4.0f}, {6.5f, 6.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wall);
        camera->mesafe = camera->maxmesafe;
        camera->hedefYükseklik = 0.0f;
        camera->y = 0.0f;
        camera->ButonSağ = false;
        GameObject* wall = Obstacle(c.wall, "Duvar");
        fx.Step(1, kStep);
        EXPECT_NEAR(camera->mesafe, c.distance, 1e-3f);
        EXPECT_EQ(camera->hit.tag(), "Duvar");
        fx.scene().Destroy(wall);
        fx.Step(1, kStep);
    }
}

TEST_F(ChaseCamera, OnceClearTheCameraBacksOutToExactlyItsLongestDistance) {
    camera->hedefYükseklik = 0.0f;
    camera->y = 0.0f;
    camera->ButonSağ = false;
    GameObject* wall = Obstacle(0.5f, "Duvar");
    fx.Step(1, kStep);
    ASSERT_NEAR(camera->mesafe, 1.0f, 1e-4f);
    fx.scene().Destroy(wall);
    fx.Step(1, kStep);

    // 2 m per second of physics steps, then it settles on 8 without passing it.
    float last = camera->mesafe;
    for (int i = 0; i < 200; ++i) {
        fx.Step(1, kStep);
        EXPECT_LE(camera->mesafe, 8.0f);
        if (last < 8.0f) {
            EXPECT_NEAR(camera->mesafe, std::min(last + 2.0f * kStep, 8.0f), 1e-4f);
        }
        last = camera->mesafe;
    }
    EXPECT_EQ(camera->mesafe, 8.0f);

    // Behind something that is not a wall the camera stays out, backing out 5 m/s.
    Obstacle(3.0f, "Untagged");
    camera->mesafe = 5.0f;
    fx.Step(1, kStep);
    EXPECT_NEAR(camera->mesafe, 5.1f, 1e-4f);
    EXPECT_EQ(camera->hit.tag(), "Untagged");
}

TEST_F(ChaseCamera, TheCameraIsPlacedOnItsOrbitAndLeftAloneWithoutATarget) {
    camera->ButonSağ = false;
    camera->x = 90.0f;
    camera->y = 0.0f;
    camera->mesafe = 5.0f;
    camera->distmod = 1.0f;
    fx.Step(1, kStep);
    // Facing +X from 4 m behind the orbit centre 2 m above the target.
    const Vec3 at = camera->transform().position();
    EXPECT_NEAR(at.x, -4.0f, 1e-3f);
    EXPECT_NEAR(at.y, 2.5f, 1e-3f);
    EXPECT_NEAR(at.z, 0.0f, 1e-3f);
    const Vec3 probe = camera->RayCastNoktasi->transform().position();
    EXPECT_NEAR(probe.x, -7.0f, 1e-3f);

    fx.scene().Destroy(target);
    fx.Step(1, kStep);
    const Vec3 left = camera->transform().position();
    camera->x = 0.0f;
    fx.Step(3, kStep);
    EXPECT_EQ(camera->transform().position(), left);
}

}  // namespace
