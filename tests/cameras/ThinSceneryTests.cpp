// Thin scenery between the view and the player car fades out and comes back once the line
// is clear, on Pist1 as the game loads it: one of the stand's posts is moved into the line
// from the chase camera to the parked car, and then to places where it hides nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "cameras/ArabaKameraKontrol.h"
#include "cameras/InceDekor.h"
#include "cameras/ThinSceneryFader.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshFilter.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "support/GameScenes.h"
#include "support/SceneFixture.h"

namespace {

TEST(ThinSceneryFader, SegmentsAgainstABox) {
    const Vec3 lo(-1, -1, -1), hi(1, 1, 1);
    struct Case {
        const char* what;
        Vec3 a, b;
        bool crosses;
    };
    const Case cases[] = {
        {"straight through", {-5, 0, 0}, {5, 0, 0}, true},
        {"starting inside", {0, 0, 0}, {5, 5, 5}, true},
        {"ending inside", {5, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, true},
        {"wholly inside", {-0.5f, 0, 0}, {0.5f, 0, 0}, true},
        {"diagonal through a corner", {-2, -2, 0}, {0, 0, 0}, true},
        {"passing beside", {-5, 2, 0}, {5, 2, 0}, false},
        {"stopping short", {-5, 0, 0}, {-1.5f, 0, 0}, false},
        {"starting beyond", {1.5f, 0, 0}, {5, 0, 0}, false},
        {"parallel to a face, outside", {-5, 0, 1.01f}, {5, 0, 1.01f}, false},
        {"skew past a corner", {-3, 0, 1.6f}, {0, 3, 1.6f}, false},
        {"a point outside", {3, 3, 3}, {3, 3, 3}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThinSceneryFader::SegmentCrossesBox(c.a, c.b, lo, hi), c.crosses) << c.what;
}

// The box a marked object takes up follows every way its pieces can move or be put
// away (it is kept between frames and worked out again only when something changed).
TEST(ThinSceneryBounds, TheBoxFollowsThePiecesWhereverTheyGo) {
    SceneFixture f;
    GameObject* root = f.Make("Direk");
    GameObject* group = f.Make("Govde");
    group->SetParent(root, false);
    auto addPiece = [&](const char* name, const Vec3& at) {
        GameObject* go = f.Make(name);
        go->SetParent(group, false);
        go->transform().SetLocalPosition(at);
        auto* filter = f.Add<MeshFilter>(go);
        EXPECT_EQ(MeshLibrary::Build({{"shape", "box"}, {"size", 1.0f}}, filter->mesh), "");
        f.Add<MeshRenderer>(go);
        return go;
    };
    GameObject* low = addPiece("Alt", {0, 0, 0});
    GameObject* high = addPiece("Ust", {0, 4, 0});
    auto* dekor = f.Add<InceDekor>(root);
    dekor->Pay = 0.0f;
    auto box = [&] {
        Vec3 lo(0.0f), hi(0.0f);
        const bool any = dekor->WorldBounds(lo, hi);
        return std::make_tuple(any, lo, hi);
    };
    auto expect = [&](const char* what, const Vec3& lo, const Vec3& hi) {
        SCOPED_TRACE(what);
        const auto [any, gotLo, gotHi] = box();
        ASSERT_TRUE(any);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(gotLo[i], lo[i], 1e-4f);
            EXPECT_NEAR(gotHi[i], hi[i], 1e-4f);
        }
    };
    expect("as built", {-0.5f, -0.5f, -0.5f}, {0.5f, 4.5f, 0.5f});
    expect("asked again", {-0.5f, -0.5f, -0.5f}, {0.5f, 4.5f, 0.5f});
    root->transform().SetPosition({10, 0, 0});
    expect("the object moves", {9.5f, -0.5f, -0.5f}, {10.5f, 4.5f, 0.5f});
    group->transform().SetLocalPosition({0, 0, 2});
    expect("a group between it and its pieces moves", {9.5f, -0.5f, 1.5f}, {10.5f, 4.5f, 2.5f});
    high->transform().SetLocalPosition({0, 2, 0});
    expect("a piece moves", {9.5f, -0.5f, 1.5f}, {10.5f, 2.5f, 2.5f});
    high->SetActive(false);
    expect("a piece is put away", {9.5f, -0.5f, 1.5f}, {10.5f, 0.5f, 2.5f});
    high->SetActive(true);
    expect("and shows again", {9.5f, -0.5f, 1.5f}, {10.5f, 2.5f, 2.5f});
    low->GetComponent<MeshRenderer>()->SetEnabled(false);
    high->GetComponent<MeshRenderer>()->SetEnabled(false);
    EXPECT_FALSE(std::get<0>(box())) << "nothing of it drawn";
}

class Pist1Scenery : public ::testing::Test {
protected:
    void SetUp() override {
        f.engine.screen.width = 1280;
        f.engine.screen.height = 720;
        ASSERT_TRUE(LoadGameScene(f, "pist1.json", 1));
        f.Simulate(1.0f);  // the car settles on its wheels, the camera behind it
        car = f.scene().Find("Araba1");
        post = f.scene().Find("TribunDirek0");
        ASSERT_TRUE(car && post);
        dekor = post->GetComponent<InceDekor>();
        renderer = post->GetComponent<MeshRenderer>();
        ASSERT_TRUE(dekor && renderer) << "the stand's posts are marked as thin scenery";
        home = post->transform().position();
        ASSERT_TRUE(Camera::main());
    }

    /// Stands the post on the ground at `along` of the way from the camera to the car
    /// (0 at the camera, 1 at the car), moved `aside` metres to the side of that line.
    void PlacePost(float along, float aside) {
        const Vec3 eye = Camera::main()->transform().position();
        const Vec3 at = car->transform().position();
        const Vec3 line = at - eye;
        const Vec3 side = math::Normalize(Vec3(line.z, 0, -line.x));
        const Vec3 p = eye + line * along + side * aside;
        post->transform().SetPosition({p.x, home.y, p.z});
    }

    float Alpha() const { return renderer->drawnMaterials().front().color.a; }

    SceneFixture f;
    GameObject* car = nullptr;
    GameObject* post = nullptr;
    InceDekor* dekor = nullptr;
    MeshRenderer* renderer = nullptr;
    Vec3 home{0.0f};
};

TEST_F(Pist1Scenery, APostInFrontOfTheCarFadesSmoothlyAndComesBackWhenClear) {
    EXPECT_EQ(dekor->Gorunurluk, 1.0f);
    PlacePost(0.5f, 0.0f);

    // Going: never a jump larger than the fade's pace allows, never back up on the way.
    const float pace = (1.0f - dekor->SolukAlfa) / dekor->SolmaSuresi * SceneFixture::kFrame;
    std::vector<float> going;
    for (int frame = 0; frame < 30; ++frame) {
        f.Step();
        going.push_back(dekor->Gorunurluk);
    }
    for (std::size_t i = 1; i < going.size(); ++i) {
        EXPECT_LE(going[i], going[i - 1]) << i;
        EXPECT_LE(going[i - 1] - going[i], pace * 1.001f) << i;
    }
    EXPECT_LT(going[2], 1.0f);
    EXPECT_GT(going[2], dekor->SolukAlfa) << "it fades over a while, not at once";
    EXPECT_FLOAT_EQ(going.back(), dekor->SolukAlfa);
    EXPECT_FLOAT_EQ(Alpha(), dekor->SolukAlfa);
    EXPECT_TRUE(renderer->drawnMaterials().front().blended());
    // Only the post that hides the car fades; the lamps along the straight stay whole.
    for (const InceDekor* other : f.scene().FindObjectsOfType<InceDekor>())
        if (other != dekor) {
            EXPECT_EQ(other->Gorunurluk, 1.0f) << other->gameObject().Path();
        }

    post->transform().SetPosition(home);
    std::vector<float> coming;
    for (int frame = 0; frame < 30; ++frame) {
        f.Step();
        coming.push_back(dekor->Gorunurluk);
    }
    for (std::size_t i = 1; i < coming.size(); ++i) EXPECT_GE(coming[i], coming[i - 1]) << i;
    EXPECT_GT(coming[2], dekor->SolukAlfa);
    EXPECT_LT(coming[2], 1.0f);
    // Back exactly to the scene's own colour: drawn opaque among the solid surfaces again.
    EXPECT_EQ(coming.back(), 1.0f);
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_FALSE(renderer->drawnMaterials().front().blended());
}

TEST_F(Pist1Scenery, OnlyAPostThatHidesTheCarFades) {
    struct Case {
        const char* where;
        float along, aside;
        bool fades;
    };
    const Case cases[] = {
        {"right in the line", 0.5f, 0.0f, true},
        {"just beside the line, within its margin", 0.5f, 0.6f, true},
        {"close to the camera", 0.1f, 0.0f, true},
        {"well beside the line", 0.5f, 2.0f, false},
        {"behind the car", 1.6f, 0.0f, false},
        {"behind the camera", -0.8f, 0.0f, false},
    };
    for (const Case& c : cases) {
        post->transform().SetPosition(home);
        f.Simulate(0.5f);
        ASSERT_EQ(dekor->Gorunurluk, 1.0f) << c.where;
        PlacePost(c.along, c.aside);
        f.Simulate(0.5f);
        if (c.fades)
            EXPECT_FLOAT_EQ(dekor->Gorunurluk, dekor->SolukAlfa) << c.where;
        else
            EXPECT_EQ(dekor->Gorunurluk, 1.0f) << c.where;
    }
}

// A run that draws no frames (no window, no capture) spends nothing on fading: the post
// in the line stays as it is, and fades as soon as frames are drawn again.
TEST_F(Pist1Scenery, NothingFadesInARunThatDrawsNoFrames) {
    PlacePost(0.5f, 0.0f);
    f.engine.framesDrawn = false;
    f.Simulate(0.5f);
    EXPECT_EQ(dekor->Gorunurluk, 1.0f);
    f.engine.framesDrawn = true;
    f.Simulate(0.5f);
    EXPECT_FLOAT_EQ(dekor->Gorunurluk, dekor->SolukAlfa);
}

TEST_F(Pist1Scenery, APostPutAwayWhileFadedIsWholeWhenItShowsAgain) {
    PlacePost(0.5f, 0.0f);
    f.Simulate(0.5f);
    ASSERT_FLOAT_EQ(dekor->Gorunurluk, dekor->SolukAlfa);
    post->SetActive(false);
    f.Step();
    post->transform().SetPosition(home);
    post->SetActive(true);
    EXPECT_EQ(Alpha(), 1.0f);
    f.Simulate(0.5f);
    EXPECT_EQ(dekor->Gorunurluk, 1.0f);
    EXPECT_EQ(Alpha(), 1.0f);
}

}  // namespace
