/*
 * Checks a camera's screen and world conversions against its transform and against each other, on
 * a screen fixed at 1280 by 720. Pixels become rays, points along the rays become pixels again,
 * and the matrices are tested on points at known places round the camera. The last test covers how
 * the main camera is picked as cameras are disabled or deactivated.
 */
#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "support/SceneFixture.h"

namespace {

class Cameras : public ::testing::Test, public SceneFixture {
protected:
    // The pixel positions in the tests depend on this size: (640, 360) is the centre only at 1280
    // by 720.
    Cameras() {
        engine.screen.width = 1280;
        engine.screen.height = 720;
    }
};

TEST_F(Cameras, RayThroughTheScreenCentreFollowsTheCameraForward) {
    const Vec3 angles[] = {{0, 0, 0}, {20, 0, 0}, {0, 90, 0}, {-30, 135, 10}, {45, 270, 0}};
    for (const Vec3& euler : angles) {
        GameObject* go = Make("Kamera");
        go->transform().SetPosition({3, 2, -7});
        go->transform().SetEulerAngles(euler);
        auto* cam = Add<Camera>(go);
        const Ray ray = cam->ScreenPointToRay({640, 360});
        const Vec3 forward = go->transform().forward();
        EXPECT_NEAR(glm::dot(ray.direction, forward), 1.0f, 1e-5f);
        // The ray starts on the near plane, not at the camera, so its origin lies nearClipPlane
        // ahead of the position.
        EXPECT_NEAR(glm::distance(ray.origin, Vec3(3, 2, -7) + forward * cam->nearClipPlane), 0.0f,
                    1e-4f);
    }
}

TEST_F(Cameras, ScreenPointsAndWorldPointsRoundTrip) {
    GameObject* go = Make("Kamera");
    go->transform().SetPosition({0, 5, -10});
    go->transform().SetEulerAngles({15, 30, 0});
    auto* cam = Add<Camera>(go);
    cam->fieldOfView = 50;
    // Two opposite corners and two uneven points, so a swapped or flipped axis cannot cancel out.
    const Vec2 points[] = {{0, 0}, {1280, 720}, {100, 600}, {900, 50}};
    for (const Vec2& px : points) {
        const Ray ray = cam->ScreenPointToRay(px);
        const Vec3 s = cam->WorldToScreenPoint(ray.GetPoint(20.0f));
        EXPECT_NEAR(s.x, px.x, 0.01f);
        EXPECT_NEAR(s.y, px.y, 0.01f);
        EXPECT_GT(s.z, 0.0f);
    }
    // Right of the screen is right of the camera; the top is up.
    EXPECT_GT(glm::dot(cam->ScreenPointToRay({1280, 360}).direction, go->transform().right()),
              0.3f);
    EXPECT_GT(glm::dot(cam->ScreenPointToRay({640, 720}).direction, go->transform().up()), 0.3f);
    // A point behind the camera gets a negative z, which is how a caller can tell it from one in
    // front.
    EXPECT_LT(cam->WorldToScreenPoint(go->transform().position() - go->transform().forward()).z,
              0.0f);
}

TEST_F(Cameras, ViewMatrixPutsWhatIsAheadInFrontOfTheLens) {
    GameObject* go = Make("Kamera");
    go->transform().SetPosition({1, 2, 3});
    go->transform().SetEulerAngles({0, 90, 0});
    auto* cam = Add<Camera>(go);
    const Vec4 ahead = cam->projectionMatrix() * cam->viewMatrix() *
                       Vec4(go->transform().position() + go->transform().forward() * 10.0f, 1.0f);
    EXPECT_GT(ahead.w, 0.0f);
    // After division by w the middle of the view is 0, so a point straight ahead has x = 0.
    EXPECT_NEAR(ahead.x / ahead.w, 0.0f, 1e-5f);
    // One unit to the right must land at positive x; a mirrored view would still pass the check
    // above.
    const Vec4 right = cam->projectionMatrix() * cam->viewMatrix() *
                       Vec4(go->transform().position() + go->transform().forward() * 10.0f +
                                go->transform().right(),
                            1.0f);
    EXPECT_GT(right.x / right.w, 0.0f);
}

TEST_F(Cameras, TheEnabledCameraWithTheHighestDepthIsMain) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* low = Add<Camera>(Make("Kamera0"));
    auto* high = Add<Camera>(Make("Kamera1"));
    // Made after high with the same depth, so it shows that the earlier camera wins a tie.
    auto* tie = Add<Camera>(Make("Kamera2"));
    high->depth = 2;
    tie->depth = 2;
    EXPECT_EQ(Camera::main(), high);
    high->SetEnabled(false);
    EXPECT_EQ(Camera::main(), tie);
    tie->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), low);
}

}  // namespace
