// What the renderer chooses to draw, checked without any GL: which surfaces are in
// view, in which order they come, which cast shadows, which lights are used.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/MeshFilter.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Shaders.h"
#include "render/DrawnTriangles.h"
#include "support/SceneFixture.h"

namespace {

class DrawListTest : public ::testing::Test, public SceneFixture {
protected:
    /// A camera at the origin looking along +Z (60° high, 16:9, 0.3 .. 1000 m).
    DrawListTest() { camera_ = Add<Camera>(Make("Kamera")); }

    MeshRenderer* Box(const std::string& name, const Vec3& position, Material material = {},
                      float size = 1.0f) {
        GameObject* go = Make(name);
        go->transform().SetPosition(position);
        auto* filter = Add<MeshFilter>(go);
        EXPECT_EQ(MeshLibrary::Build({{"shape", "box"}, {"size", size}}, filter->mesh), "");
        material.name = name;
        auto* r = Add<MeshRenderer>(go);
        r->SetMaterials({material});
        return r;
    }

    Light* Lamp(const std::string& name, const Vec3& position, float range = 5.0f) {
        GameObject* go = Make(name);
        go->transform().SetPosition(position);
        auto* l = Add<Light>(go);
        l->range = range;
        return l;
    }

    Light* Sun(bool shadows = true) {
        GameObject* go = Make("Gunes");
        go->transform().SetEulerAngles({90, 0, 0});  // straight down
        auto* l = Add<Light>(go);
        l->lightType = LightType::Directional;
        l->shadows = shadows;
        return l;
    }

    /// Builds the list with the scenery joined and again one renderer at a time, and
    /// checks both draw the same triangles.
    void ExpectJoinedDrawsAsAlone(StaticBatches& batches, DrawList& joined, DrawList& alone) {
        BuildDrawList(scene(), *camera_, summaries_, joined, &batches);
        BuildDrawList(scene(), *camera_, summaries_, alone);
        EXPECT_EQ(drawn::Difference(alone, joined), "");
    }

    const DrawList& Build() {
        BuildDrawList(scene(), *camera_, summaries_, list_);
        return list_;
    }

    static std::vector<std::string> Names(const std::vector<DrawItem>& items) {
        std::vector<std::string> out;
        for (const DrawItem& item : items) out.push_back(item.material->name);
        return out;
    }
    static bool Has(const std::vector<DrawItem>& items, const std::string& name) {
        const auto names = Names(items);
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    Camera* camera_ = nullptr;
    MeshSummaries summaries_;
    DrawList list_;
};

TEST_F(DrawListTest, OnlySurfacesInViewOfActiveEnabledRenderersAreDrawn) {
    struct Case {
        const char* name;
        Vec3 position;
        bool drawn;
    };
    const Case cases[] = {
        {"Ahead", {0, 0, 10}, true},
        {"Behind", {0, 0, -10}, false},
        {"FarLeft", {-50, 0, 10}, false},
        {"AtTheLeftEdge", {-10.3f, 0, 10}, true},  // the edge of the view runs through it
        {"Above", {0, 40, 10}, false},
        {"BeyondTheFarPlane", {0, 0, 1200}, false},
        {"JustInsideTheFarPlane", {0, 0, 1000.2f}, true},
        {"RoundTheCamera", {0, 0, 0}, true},
    };
    for (const Case& c : cases) Box(c.name, c.position);
    Box("Switched off", {0, 0, 12})->SetEnabled(false);
    Box("Hidden", {0, 0, 14})->gameObject().SetActive(false);

    const DrawList& list = Build();
    ASSERT_TRUE(list.hasCamera);
    for (const Case& c : cases) EXPECT_EQ(Has(list.opaque, c.name), c.drawn) << c.name;
    EXPECT_FALSE(Has(list.opaque, "Switched off"));
    EXPECT_FALSE(Has(list.opaque, "Hidden"));
    // Each drawn box brings its own mesh.
    EXPECT_EQ(list.meshes.size(), list.opaque.size());
}

TEST_F(DrawListTest, TurningTheCameraBringsWhatIsBehindIntoView) {
    Box("Behind", {0, 0, -10});
    EXPECT_TRUE(Build().opaque.empty());
    camera_->transform().SetEulerAngles({0, 180, 0});
    EXPECT_EQ(Names(Build().opaque), std::vector<std::string>{"Behind"});
}

TEST_F(DrawListTest, TransparentSurfacesComeBackToFrontAfterTheOpaqueOnes) {
    const Material glass{.color = {0.2f, 0.3f, 1.0f, 0.5f}, .transparent = true};
    Box("Near", {0, 0, 4}, glass);
    Box("Far", {1, 0, 30}, glass);
    Box("Middle", {-1, 0, 12}, glass);
    Box("Faded", {0, 1, 20}, {.color = {1, 1, 1, 0.4f}});  // faded below full alpha: blended
    Box("Solid", {0, 0, 8});

    const DrawList& list = Build();
    EXPECT_EQ(Names(list.transparent),
              (std::vector<std::string>{"Far", "Faded", "Middle", "Near"}));
    EXPECT_EQ(Names(list.opaque), std::vector<std::string>{"Solid"});
    for (std::size_t i = 1; i < list.transparent.size(); ++i)
        EXPECT_GT(list.transparent[i - 1].distance, list.transparent[i].distance);
}

TEST_F(DrawListTest, OpaqueSurfacesAreGroupedByTextureKeepingSceneOrderAmongEquals) {
    Box("Grass1", {0, 0, 10}, {.texture = "grass"});
    Box("Plain1", {1, 0, 10});
    Box("Asphalt", {2, 0, 10}, {.texture = "asphalt"});
    Box("Grass2", {3, 0, 10}, {.texture = "grass"});
    Box("Plain2", {4, 0, 10});
    EXPECT_EQ(Names(Build().opaque),
              (std::vector<std::string>{"Plain1", "Plain2", "Asphalt", "Grass1", "Grass2"}));
}

TEST_F(DrawListTest, ShadowCastersAreChosenByTheShadowVolumeNotTheView) {
    Sun();
    Box("InView", {0, 0, 10});
    // Behind the camera but inside the volume round the near part of the view: its shadow
    // can fall where the camera looks.
    Box("JustBehind", {0, 0, -5});
    Box("FarAway", {0, 0, -500});
    Box("NoShadow", {1, 0, 10})->castShadows = false;
    Box("Glass", {-1, 0, 10}, {.color = {1, 1, 1, 0.5f}, .transparent = true});
    // A solid surface faded for a while is still there: it keeps its shadow.
    Box("Faded", {2, 0, 10}, {.color = {1, 1, 1, 0.5f}});

    const DrawList& list = Build();
    ASSERT_TRUE(list.shadows);
    EXPECT_TRUE(Has(list.shadowCasters, "InView"));
    EXPECT_TRUE(Has(list.shadowCasters, "JustBehind"));
    EXPECT_FALSE(Has(list.opaque, "JustBehind"));
    EXPECT_FALSE(Has(list.shadowCasters, "FarAway"));
    EXPECT_FALSE(Has(list.shadowCasters, "NoShadow"));
    EXPECT_TRUE(Has(list.opaque, "NoShadow"));
    EXPECT_FALSE(Has(list.shadowCasters, "Glass"));
    EXPECT_TRUE(Has(list.shadowCasters, "Faded"));
    EXPECT_TRUE(Has(list.transparent, "Faded"));
}

TEST_F(DrawListTest, NoShadowMapWithoutAShadowCastingSun) {
    Box("InView", {0, 0, 10});
    EXPECT_FALSE(Build().shadows);
    EXPECT_TRUE(list_.shadowCasters.empty());
    EXPECT_EQ(list_.sun, nullptr);
    EXPECT_EQ(list_.sunColor, Vec3(0.0f));

    Light* sun = Sun(false);
    sun->intensity = 0.5f;
    EXPECT_FALSE(Build().shadows);
    EXPECT_EQ(list_.sun, sun);
    EXPECT_EQ(list_.sunColor, Vec3(0.5f));
    EXPECT_NEAR(list_.sunDirection.y, -1.0f, 1e-5f);
}

TEST_F(DrawListTest, TheLampsWhoseReachComesNearestAreUsedUpToTheLimit) {
    const Light* first = Sun(false);
    Sun(false);  // a second directional light is not used
    std::vector<Light*> lamps;
    for (int i = 0; i < shaders::kMaxLights + 3; ++i)
        lamps.push_back(Lamp("Lamba" + std::to_string(i), {0, 0, 10.0f + 10.0f * i}));
    // Far away but reaching far: it comes nearest of all.
    Light* wide = Lamp("Genis", {0, 0, 300}, 298);
    Lamp("Kapali", {0, 0, 1})->SetEnabled(false);
    Lamp("Sonuk", {0, 0, 1})->intensity = 0;
    Lamp("Erimsiz", {0, 0, 1}, 0);

    const DrawList& list = Build();
    EXPECT_EQ(list.sun, first);
    ASSERT_EQ(list.lights.size(), static_cast<std::size_t>(shaders::kMaxLights));
    EXPECT_EQ(list.lights.front(), wide);
    for (int i = 0; i + 1 < shaders::kMaxLights; ++i) EXPECT_EQ(list.lights[i + 1], lamps[i]);
}

// Each surface names the lamps that reach its bounds, and only those.
TEST_F(DrawListTest, EachSurfaceNamesTheLampsThatReachIt) {
    Lamp("Yakin", {0, 0, 10}, 3);
    Lamp("Orta", {0, 3, 40}, 3);
    Box("Bir", {0, 0, 10});
    Box("Iki", {0, 0, 40});      // its top is 2.5 m below the lamp: reached
    Box("Uc", {0, 0, 70});       // out of every lamp's reach
    Box("Dort", {3.6f, 0, 10});  // 3.1 m from the lamp beside it: not reached
    const DrawList& list = Build();
    ASSERT_EQ(list.lights.size(), 2u);
    ASSERT_EQ(list.lights[0]->gameObject().name, "Yakin");
    std::map<std::string, std::uint32_t> lights;
    for (const DrawItem& item : list.opaque) lights[item.material->name] = item.lights;
    EXPECT_EQ(lights["Bir"], 1u);
    EXPECT_EQ(lights["Iki"], 2u);
    EXPECT_EQ(lights["Uc"], 0u);
    EXPECT_EQ(lights["Dort"], 0u);
}

TEST_F(DrawListTest, BrokenMeshesAreLeftOutAndSubMeshesCutToTheIndices) {
    MeshRenderer* broken = Box("Broken", {0, 0, 10});
    broken->GetComponent<MeshFilter>()->mesh->indices.push_back(100000);
    broken->GetComponent<MeshFilter>()->mesh->indices.push_back(0);
    broken->GetComponent<MeshFilter>()->mesh->indices.push_back(1);
    broken->GetComponent<MeshFilter>()->mesh->MarkChanged();

    MeshRenderer* split = Box("Split", {0, 0, 12});
    Mesh& mesh = *split->GetComponent<MeshFilter>()->mesh;
    const auto total = static_cast<std::uint32_t>(mesh.indices.size());
    mesh.subMeshes = {{0, 6}, {6, total}};  // the second range runs past the end
    mesh.MarkChanged();
    split->SetMaterials({{.name = "Top"}, {.name = "Rest"}});

    const DrawList& list = Build();
    EXPECT_FALSE(Has(list.opaque, "Broken"));
    ASSERT_EQ(Names(list.opaque), (std::vector<std::string>{"Top", "Rest"}));
    EXPECT_EQ(list.opaque[0].count, 6u);
    EXPECT_EQ(list.opaque[1].first, 6u);
    EXPECT_EQ(list.opaque[1].first + list.opaque[1].count, total);
}

TEST_F(DrawListTest, AMeshThatChangesIsMeasuredAgain) {
    // A strip rebuilt every frame (as skid marks are) that grows into view.
    MeshRenderer* strip = Box("Strip", {0, 0, -20});
    EXPECT_TRUE(Build().opaque.empty());
    Mesh& mesh = *strip->GetComponent<MeshFilter>()->mesh;
    for (Vec3& v : mesh.vertices) v.z += 40.0f;
    mesh.MarkChanged();
    EXPECT_EQ(Names(Build().opaque), std::vector<std::string>{"Strip"});
}

TEST_F(DrawListTest, ParticleSystemsComeFarFirstAndTheirParticlesBackToFront) {
    // Smoke emits nothing at once; a burst of five, spread for a moment, then no more.
    auto system = [&](const char* name, float z, int burst) {
        GameObject* go = Make(name);
        go->transform().SetPosition({0, 0, z});
        auto* s = Add<ParticleSystem>(go);
        s->burst = burst;
        s->rate = 0.0f;
        s->lifetime = 10.0f;
        s->Play();
        s->Simulate(0.5f);
        return s;
    };
    ParticleSystem* near = system("Yakin", 5, 5);
    ParticleSystem* far = system("Uzak", 40, 5);
    system("Bos", 20, 0);

    const DrawList& list = Build();
    ASSERT_EQ(list.particles.size(), 2u);
    EXPECT_EQ(list.particles[0].system, far);
    EXPECT_EQ(list.particles[1].system, near);
    for (const ParticleBatch& batch : list.particles) {
        ASSERT_EQ(batch.particles.size(), 5u);
        for (std::size_t i = 1; i < batch.particles.size(); ++i)
            EXPECT_GE(batch.particles[i - 1]->position.z, batch.particles[i]->position.z);
    }
}

// Joined scenery draws what the renderers draw one at a time: before and after each kind
// of change a renderer can go through once it was joined.
TEST_F(DrawListTest, JoinedSceneryDrawsWhatItsRenderersDraw) {
    struct Case {
        const char* what;
        std::function<void(DrawListTest&)> change;
    };
    const std::vector<Case> cases = {
        {"nothing changes", [](DrawListTest&) {}},
        {"a box moves",
         [](DrawListTest& t) {
             t.scene().Find("Kirmizi")->transform().SetPosition({2, 0, 12});
         }},
        {"a box's parent turns",
         [](DrawListTest& t) {
             t.scene().Find("Kok")->transform().SetEulerAngles({0, 30, 0});
         }},
        {"a box is recoloured",
         [](DrawListTest& t) {
             t.scene().Find("Mavi")->GetComponent<MeshRenderer>()->materials()[0].color =
                 Color::Green();
         }},
        {"a shiny box starts to glow",
         [](DrawListTest& t) {
             t.scene().Find("Parlak")->GetComponent<MeshRenderer>()->materials()[0].emission = {
                 0.8f, 0.2f, 0.1f, 1.0f};
         }},
        {"a box fades",
         [](DrawListTest& t) {
             t.scene().Find("Mavi")->GetComponent<MeshRenderer>()->materials()[0].color.a = 0.4f;
         }},
        {"a box is put away", [](DrawListTest& t) { t.scene().Find("Uzak")->SetActive(false); }},
        {"a box stops casting shadows",
         [](DrawListTest& t) {
             t.scene().Find("Kirmizi")->GetComponent<MeshRenderer>()->castShadows = false;
         }},
        {"a box is hung under another object",
         [](DrawListTest& t) { t.scene().Find("Uzak")->SetParent(t.scene().Find("Kok"), false); }},
        {"a mesh is rebuilt",
         [](DrawListTest& t) {
             Mesh& mesh = *t.scene().Find("IkiRenk")->GetComponent<MeshFilter>()->mesh;
             for (Vec3& v : mesh.vertices) v *= 2.0f;
             mesh.MarkChanged();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawListTest& t = *this;
        // A fresh scene for each case.
        for (const char* name :
             {"Kirmizi", "Mavi", "Aynali", "Cocuk", "Kok", "Uzak", "IkiRenk", "Parlak", "Gunes"})
            if (GameObject* go = scene().Find(name)) scene().Destroy(go);
        Step();
        Sun();
        Material red{.color = Color::Red()}, blue{.color = {0.1f, 0.2f, 0.9f, 1.0f}};
        Material checker{.color = Color::White(), .texture = "checker", .textureScale = {3, 2}};
        Box("Kirmizi", {0, 0, 10}, red);
        Box("Mavi", {2, 0, 12}, blue, 2.0f);
        // Mirrored: its triangles wind the other way round.
        Box("Aynali", {-2, 1, 14}, checker)->transform().SetLocalScale({-1, 1, 1});
        GameObject* root = Make("Kok");
        root->transform().SetPosition({0, 2, 20});
        MeshRenderer* child = Box("Cocuk", {0, 0, 0}, red);
        child->gameObject().SetParent(root, false);
        child->transform().SetLocalPosition({1, 0, 0});
        Box("Uzak", {0, 0, 300}, red);  // another square of ground
        // One mesh, two sub-meshes of two colours.
        MeshRenderer* two = Box("IkiRenk", {-3, 0, 9}, red);
        Mesh& mesh = *two->GetComponent<MeshFilter>()->mesh;
        const auto half = static_cast<std::uint32_t>(mesh.indices.size() / 6 * 3);
        mesh.subMeshes = {{0, half},
                          {half, static_cast<std::uint32_t>(mesh.indices.size()) - half}};
        two->SetMaterials({red, blue});
        // Shine and glow of its own: drawn in the same batch as the matt red and blue ones.
        Box("Parlak", {3, 1, 11},
            Material{.color = Color::White(),
                     .emission = {0.2f, 0.3f, 0.0f, 1.0f},
                     .smoothness = 0.95f});

        StaticBatches batches;
        DrawList joined, alone;
        ExpectJoinedDrawsAsAlone(batches, joined, alone);
        EXPECT_LT(joined.opaque.size(), alone.opaque.size()) << "the boxes are joined";
        // Untextured on either side of x = 0 (two squares of ground), the textured box, the
        // far square.
        EXPECT_EQ(batches.batches().size(), 4u) << "shine and glow do not split batches";
        c.change(t);
        ExpectJoinedDrawsAsAlone(batches, joined, alone);
        ExpectJoinedDrawsAsAlone(batches, joined, alone);  // once joined again, it stays right
    }
}

// A wheel turns every frame under its tyre and rim, which stay still on it: they are drawn
// from one batch that follows the wheel, and anything that then moves on its own under
// the wheel leaves that batch and is drawn alone.
TEST_F(DrawListTest, PartsTurningWithTheirParentStayJoinedInItsSpace) {
    Sun();
    GameObject* wheel = Make("Teker");
    wheel->transform().SetPosition({0, 0, 10});
    MeshRenderer* tyre = Box("Lastik", {0, 0, 0}, Material{.color = Color::Black()});
    MeshRenderer* rim =
        Box("Jant", {0, 0, 0}, Material{.color = Color::White(), .smoothness = 0.9f}, 0.6f);
    MeshRenderer* cap = Box("Kapak", {0, 0, 0}, Material{.color = Color::Red()}, 0.3f);
    for (MeshRenderer* r : {tyre, rim, cap}) r->gameObject().SetParent(wheel, false);
    cap->transform().SetLocalPosition({0.4f, 0, 0});

    StaticBatches batches;
    DrawList joined, alone;
    ExpectJoinedDrawsAsAlone(batches, joined, alone);
    for (int frame = 1; frame <= 5; ++frame) {
        SCOPED_TRACE(frame);
        wheel->transform().SetEulerAngles({frame * 20.0f, frame * 3.0f, 0});
        ExpectJoinedDrawsAsAlone(batches, joined, alone);
        for (MeshRenderer* r : {tyre, rim, cap}) EXPECT_TRUE(batches.Covers(r));
        EXPECT_EQ(joined.opaque.size(), 1u) << "the three parts are one draw";
    }
    // The cap spins on its own now: it is drawn alone, the tyre and rim stay joined.
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        cap->transform().SetLocalEulerAngles({0, 0, frame * 30.0f});
        wheel->transform().SetEulerAngles({frame * 40.0f, 0, 0});
        ExpectJoinedDrawsAsAlone(batches, joined, alone);
        EXPECT_FALSE(batches.Covers(cap));
        EXPECT_TRUE(batches.Covers(tyre));
        EXPECT_TRUE(batches.Covers(rim));
        EXPECT_EQ(joined.opaque.size(), 2u);
    }
}

}  // namespace
