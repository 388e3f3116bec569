/*
 * Drives the render components as a scene file would: SetFields() passes JSON through each
 * component's field table, then the tests step the scene and look at the resulting state. A
 * field's read() returns an empty string on success and an error text otherwise, which the
 * rejection tests rely on. Materials, lights, particles, the animator and the scene look are
 * covered this way; screenshot paths need no scene.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Time.h"
#include "platform/render/Animator.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneLook.h"
#include "platform/render/Screenshot.h"
#include "support/SceneFixture.h"

namespace {

// A load context for fields that stand alone: references resolve to null at once instead of
// waiting for a whole scene, and a prefab gives an error text.
class NoReferences final : public LoadContext {
public:
    void DeferReference(const std::string&, std::function<void(GameObject*)> assign) override {
        assign(nullptr);
    }
    std::string LoadPrefab(const std::string&, Prefab&) override { return "no prefabs here"; }
};

// Sets the fields of a component from scene-file JSON, through its field table.
void SetFields(Component& c, const Json& fields) {
    NoReferences ctx;
    for (const auto& [key, value] : fields.items()) {
        const FieldInfo* f = c.type().FindField(key);
        ASSERT_NE(f, nullptr) << key;
        ASSERT_EQ(f->read(c, value, ctx), "") << key;
    }
}

class RenderComponents : public ::testing::Test, public SceneFixture {};

// Covers both ways to list a material: an object with settings, or just a name, as for the third.
const Json kCarMaterials = Json::parse(R"({"materials": [
    {"name": "Kaporta", "color": [0.8, 0.1, 0.1, 1], "smoothness": 0.8},
    {"name": "Cam", "color": [0.2, 0.3, 0.4, 0.5], "transparent": true},
    "Lastik"]})");

TEST_F(RenderComponents, EachObjectPaintsItsOwnNamedMaterialCopies) {
    auto* first = Add<MeshRenderer>(Make("Kaporta1"));
    auto* second = Add<MeshRenderer>(Make("Kaporta2"));
    SetFields(*first, kCarMaterials);
    SetFields(*second, kCarMaterials);

    // A reference to the renderer's own copies, so writing to mats below repaints this object.
    std::vector<Material>& mats = first->materials();
    ASSERT_EQ(mats.size(), 3u);
    EXPECT_EQ(mats[0].name, "Kaporta (Instance)");
    EXPECT_EQ(mats[1].name, "Cam (Instance)");
    EXPECT_EQ(mats[2].name, "Lastik (Instance)");
    EXPECT_EQ(first->material(), &mats[0]);
    EXPECT_TRUE(mats[1].transparent);
    EXPECT_FLOAT_EQ(mats[0].smoothness, 0.8f);

    // Asking again gives the same copies, not copies of copies.
    EXPECT_EQ(first->materials()[0].name, "Kaporta (Instance)");

    // Changes the first object's copy alone. The second object and the shared material keep the
    // red, and drawing picks up the blue.
    mats[0].color = Color{0, 0, 1, 1};
    EXPECT_EQ(second->materials()[0].color, (Color{0.8f, 0.1f, 0.1f, 1}));
    EXPECT_EQ(first->sharedMaterials[0].color, (Color{0.8f, 0.1f, 0.1f, 1}));
    EXPECT_EQ(first->drawnMaterials()[0].color, (Color{0, 0, 1, 1}));

    auto* bare = Add<MeshRenderer>(Make("Bos"));
    EXPECT_EQ(bare->material(), nullptr);
}

// A misspelt key or a colour given as a word must give an error text, so a mistake in a scene file
// is reported and not passed over.
TEST_F(RenderComponents, MaterialsRejectUnknownSettings) {
    auto* r = Add<MeshRenderer>(Make("X"));
    NoReferences ctx;
    const FieldInfo* f = r->type().FindField("materials");
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->read(*r, Json::parse(R"([{"name": "A", "colour": [1, 0, 0, 1]}])"), ctx), "");
    EXPECT_NE(f->read(*r, Json::parse(R"([{"name": "A", "color": "red"}])"), ctx), "");
}

TEST_F(RenderComponents, LightTypesReadByNameAndSwitchWithTheComponent) {
    auto* light = Add<Light>(Make("Far"));
    SetFields(*light, {{"lightType", "spot"}, {"spotAngle", 40}, {"range", 25}, {"intensity", 2}});
    EXPECT_EQ(light->lightType, LightType::Spot);
    EXPECT_FLOAT_EQ(light->spotAngle, 40.0f);
    // Writing gives back the same name that was read, not a number, so a saved light can be loaded
    // again.
    Json written;
    light->type().FindField("lightType")->write(*light, written);
    EXPECT_EQ(written, "spot");

    NoReferences ctx;
    EXPECT_NE(light->type().FindField("lightType")->read(*light, "laser", ctx), "");

    // The search by type leaves out disabled components, so switching a light off removes it from
    // the result.
    EXPECT_EQ(scene().FindObjectsOfType<Light>().size(), 1u);
    light->SetEnabled(false);
    EXPECT_TRUE(scene().FindObjectsOfType<Light>().empty());
}

// Nobody calls Play(): by default the system starts by itself.
TEST_F(RenderComponents, SmokePlaysStopsAndDiesOut) {
    auto* smoke = Add<ParticleSystem>(Make("Duman"));
    Step(30);
    EXPECT_TRUE(smoke->isPlaying());
    EXPECT_GT(smoke->particles().size(), 5u);

    // Switching emission off only holds back new particles; the system still counts as playing,
    // unlike after Stop().
    smoke->SetEmission(false);
    const std::size_t before = smoke->particles().size();
    Step(1);
    EXPECT_LE(smoke->particles().size(), before);
    EXPECT_TRUE(smoke->isPlaying());
    smoke->SetEmission(true);

    smoke->Stop();
    EXPECT_FALSE(smoke->isPlaying());
    // Stop() lets living particles age out, so the wait is longer than one lifetime.
    Simulate(smoke->settings().lifetime * 1.3f);
    EXPECT_TRUE(smoke->particles().empty());
}

TEST_F(RenderComponents, SceneOverridesBeatThePreset) {
    GameObject* go = Make("Egzos");
    // The fields are set before the build ends, so the preset and the values that override it are
    // there together when the component starts.
    scene().BeginBuild();
    auto* flames = Add<ParticleSystem>(go);
    SetFields(*flames, {{"preset", "flames"}, {"rate", 10}, {"startColor", {0, 1, 0, 1}}});
    scene().EndBuild();
    // Fetched separately to compare with: lifetime is not overridden and must equal the preset's.
    ParticleSettings preset;
    ASSERT_TRUE(ParticleSystem::PresetSettings("flames", preset));
    EXPECT_FLOAT_EQ(flames->settings().rate, 10.0f);
    EXPECT_EQ(flames->settings().startColor, (Color{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(flames->settings().lifetime, preset.lifetime);
    EXPECT_TRUE(flames->settings().additive);
}

TEST_F(RenderComponents, GoldBurstShowersOnceThenStops) {
    GameObject* go = Make("Hediye");
    scene().BeginBuild();
    auto* gold = Add<ParticleSystem>(go);
    // Without this the system would start by itself, as the smoke does, and the burst would be
    // spent before Play().
    SetFields(*gold, {{"preset", "goldBurst"}, {"playOnAwake", false}});
    scene().EndBuild();
    EXPECT_FALSE(gold->isPlaying());
    EXPECT_TRUE(gold->particles().empty());

    gold->Play();
    // The whole burst appears inside Play(), before any frame has run.
    EXPECT_EQ(static_cast<int>(gold->particles().size()), gold->settings().burst);
    Simulate(gold->settings().duration + 0.1f);
    EXPECT_FALSE(gold->isPlaying());
    // Gravity pulls the sparks down under the emitter.
    float lowest = 0;
    for (const auto& p : gold->particles()) lowest = std::min(lowest, p.position.y);
    EXPECT_LT(lowest, 0.0f);
}

// Each key is a time in seconds followed by its value. A move key holds x, y and z as an offset
// from the object's own position, so an object at x = 1 stays there while y rises to 3.
const Json kPopUp = Json::parse(R"({"states": [
    {"name": "Puan200", "duration": 1.0,
     "scale": [[0, 1], [0.5, 2], [1, 1]],
     "move": [[0, 0, 0, 0], [1, 0, 3, 0]],
     "fade": [[0, 1], [0.5, 1], [1, 0]]},
    {"name": "Nabiz", "duration": 0.5, "loop": true, "scale": [[0, 1], [0.5, 1.5]]}]})");

TEST_F(RenderComponents, AnimatorTweensScaleMoveAndFade) {
    GameObject* go = Make("Puan");
    go->transform().SetLocalPosition({1, 0, 0});
    auto* renderer = Add<MeshRenderer>(go);
    renderer->SetMaterials({Material{.name = "Yazi", .color = {1, 1, 0, 1}}});
    auto* animator = Add<Animator>(go);
    SetFields(*animator, kPopUp);
    Step(1);

    animator->Play("Puan200");
    // Half a second in, scale is on its middle key (2), y is half of 3 and fade is still 1. The
    // wider tolerance allows for the length of a frame.
    Simulate(0.5f);
    EXPECT_NEAR(go->transform().localScale().x, 2.0f, 0.05f);
    EXPECT_NEAR(go->transform().localPosition().y, 1.5f, 0.05f);
    EXPECT_NEAR(go->transform().localPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(renderer->material()->color.a, 1.0f, 1e-5f);

    // 1.25 s in all, past the one-second state: it ends and holds its last keys instead of
    // returning to the first pose.
    Simulate(0.75f);
    EXPECT_FALSE(animator->isPlaying());
    EXPECT_NEAR(go->transform().localScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(go->transform().localPosition().y, 3.0f, 1e-5f);
    EXPECT_NEAR(animator->fade(), 0.0f, 1e-5f);
    EXPECT_NEAR(renderer->material()->color.a, 0.0f, 1e-5f);
    // The material was never marked transparent; its alpha below 1 is what makes it blended.
    EXPECT_TRUE(renderer->material()->blended());
}

TEST_F(RenderComponents, LoopingStatesWrapAndStopKeepsThePose) {
    GameObject* go = Make("Kalp");
    auto* animator = Add<Animator>(go);
    SetFields(*animator, kPopUp);
    Step(1);
    // A state name that is not in the list starts nothing.
    animator->Play("Yok");
    EXPECT_FALSE(animator->isPlaying());

    animator->Play("Nabiz");
    Simulate(0.75f);  // half way through the second beat
    EXPECT_TRUE(animator->isPlaying());
    EXPECT_EQ(animator->currentState(), "Nabiz");
    // 0.75 s is 0.25 s into the second beat of 0.5 s, half way from 1 to 1.5, hence 1.25. Without
    // the wrap it would stand at 1.5.
    EXPECT_NEAR(go->transform().localScale().x, 1.25f, 0.05f);
    animator->Stop();
    const float held = go->transform().localScale().x;
    Step(10);
    EXPECT_FLOAT_EQ(go->transform().localScale().x, held);
}

// A scene's own look reaches the renderer's settings before the first frame; a scene
// without one keeps the default, and a fog ending before it begins is pushed past its start.
TEST_F(RenderComponents, ASceneLookSetsTheSkyAndFogOfItsScene) {
    // The settings do not exist until a scene look provides them.
    EXPECT_EQ(scene().FindService<RenderSettings>(), nullptr);
    auto* look = Add<SceneLook>(Make("Gokyuzu"));
    SetFields(*look, {{"skyTop", {0.1, 0.2, 0.6, 1}},
                      {"fogStart", 120},
                      {"fogEnd", 90},
                      {"shadowDistance", 80},
                      {"fog", true}});
    NoReferences ctx;
    // A shadow distance of 0 is refused, and the 80 set before survives the attempt, as the last
    // check shows.
    EXPECT_NE(look->type().FindField("shadowDistance")->read(*look, 0, ctx), "");
    Step();
    const RenderSettings* settings = scene().FindService<RenderSettings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(settings->skyTop.b, 0.6f);
    // A colour the look does not name keeps the default.
    EXPECT_FLOAT_EQ(settings->skyHorizon.r, RenderSettings{}.skyHorizon.r);
    EXPECT_FLOAT_EQ(settings->fogStart, 120.0f);
    EXPECT_GT(settings->fogEnd, settings->fogStart);
    EXPECT_FLOAT_EQ(settings->shadowDistance, 80.0f);
}

TEST(Screenshots, RelativeNamesGoToThePicturesFolder) {
    setenv("XDG_PICTURES_DIR", "/tmp/koraven-pictures", 1);
    // Capture() returns the full path it would use even here, where no frame can be captured. A
    // relative name goes into a folder of its own under the pictures directory.
    EXPECT_EQ(Screenshot::Capture("KORAVEN_12.5.png"),
              "/tmp/koraven-pictures/Koraven/KORAVEN_12.5.png");
    // An absolute path is used as given.
    EXPECT_EQ(Screenshot::Capture("/tmp/elsewhere/a.png"), "/tmp/elsewhere/a.png");
    // Without the variable the folder falls back to Pictures under HOME.
    unsetenv("XDG_PICTURES_DIR");
    setenv("HOME", "/home/oyuncu", 1);
    EXPECT_EQ(Screenshot::Folder(), "/home/oyuncu/Pictures/Koraven");
    // Without an engine that draws frames nothing can be captured.
    EXPECT_FALSE(Screenshot::Available());
}

}  // namespace
