// Renders small scenes into a real OpenGL (and OpenGL ES) context through SDL's offscreen
// driver and looks at the pictures.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/MeshFilter.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenEffect.h"
#include "platform/render/Screenshot.h"
#include "support/SceneFixture.h"

namespace {

struct Pixel {
    int r, g, b;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    Pixel At(int x, int y) const {  // from the top-left corner
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    Pixel Centre() const { return At(width / 2, height / 2); }
};

class RenderSmoke : public ::testing::TestWithParam<bool>, public SceneFixture {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        auto created = GraphicsContext::Create(
            {.width = 320, .height = 180, .gles = GetParam(), .hidden = true, .vsync = false});
        if (!created)
            GTEST_SKIP() << "no " << (GetParam() ? "OpenGL ES 3.0" : "OpenGL 3.3")
                         << " context here: " << created.error();
        context_ = std::move(created.value());
        engine.graphics = context_.get();
        context_->UpdateScreenSize(engine.screen);
        renderer_ = std::make_unique<SceneRenderer>(*context_);
        presenter_ = std::make_unique<FramePresenter>(*context_);
        engine.AddSystem(*renderer_);
        engine.AddSystem(*presenter_);
        // KORAVEN_RENDER_TEST_OUT keeps the pictures in that folder for a look.
        if (const char* out = std::getenv("KORAVEN_RENDER_TEST_OUT")) {
            dir_ = out;
            keep_ = true;
        } else {
            dir_ = std::filesystem::temp_directory_path() /
                   ("koraven-render-" + std::to_string(::getpid()));
        }
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        if (renderer_) engine.RemoveSystem(*renderer_);
        if (presenter_) engine.RemoveSystem(*presenter_);
        presenter_.reset();
        renderer_.reset();
        engine.graphics = nullptr;
        context_.reset();
        std::error_code ec;
        if (!keep_) std::filesystem::remove_all(dir_, ec);
    }

    GameObject* Shape(const char* name, const Json& shape, std::vector<Material> materials) {
        GameObject* go = Make(name);
        auto* filter = Add<MeshFilter>(go);
        EXPECT_EQ(MeshLibrary::Build(shape, filter->mesh), "");
        Add<MeshRenderer>(go)->SetMaterials(std::move(materials));
        return go;
    }
    Camera* LookingAlongZ() {
        GameObject* go = Make("Kamera");
        go->transform().SetPosition({0, 1, -5});
        return Add<Camera>(go);
    }
    Light* Sun() {
        GameObject* go = Make("Gunes");
        go->transform().SetEulerAngles({50, 30, 0});
        auto* sun = Add<Light>(go);
        sun->lightType = LightType::Directional;
        sun->shadows = true;
        return sun;
    }
    /// Renders one frame and reads back the screenshot taken at its end.
    Picture Shoot(const std::string& name) {
        const std::string path = Screenshot::Capture((dir_ / name).string());
        Step(1);
        Picture pic;
        int channels = 0;
        std::uint8_t* data = stbi_load(path.c_str(), &pic.width, &pic.height, &channels, 4);
        EXPECT_NE(data, nullptr) << path;
        if (data) {
            pic.rgba.assign(data, data + static_cast<std::size_t>(pic.width) * pic.height * 4);
            stbi_image_free(data);
        }
        return pic;
    }

    std::unique_ptr<GraphicsContext> context_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<FramePresenter> presenter_;
    std::filesystem::path dir_;
    bool keep_ = false;
};

bool Sky(const Pixel& p) {
    return p.b > p.r + 20 && p.b > 120;
}

TEST_P(RenderSmoke, LitRedBoxInFrontOfTheSky) {
    LookingAlongZ();
    Sun();
    Shape("Kutu", {{"shape", "box"}, {"size", {1.5, 1.5, 1.5}}},
          {{.name = "Kirmizi", .color = {0.9f, 0.05f, 0.05f, 1}}})
        ->transform()
        .SetPosition({0, 1, 0});
    Step(1);
    EXPECT_EQ(Screen::width(), 320);
    EXPECT_EQ(Screen::height(), 180);
    const Picture pic = Shoot(std::string("box-") + (GetParam() ? "gles" : "gl") + ".png");
    ASSERT_EQ(pic.width, 320);
    ASSERT_EQ(pic.height, 180);
    const Pixel c = pic.Centre();
    EXPECT_GT(c.r, 90);
    EXPECT_GT(c.r, 2 * c.g);
    EXPECT_GT(c.r, 2 * c.b);
    for (const Pixel& corner : {pic.At(0, 0), pic.At(319, 0), pic.At(0, 179), pic.At(319, 179)}) {
        EXPECT_FALSE(corner.r > 2 * corner.b) << corner.r << "," << corner.g << "," << corner.b;
    }
    EXPECT_TRUE(Sky(pic.At(0, 0)));
    EXPECT_TRUE(Sky(pic.At(319, 0)));
    EXPECT_GT(renderer_->stats().drawCalls, 1);
}

TEST_P(RenderSmoke, SlantedEdgesAreSmoothedWhenTheContextIsMultisampled) {
    if (context_->samples() == 0) GTEST_SKIP() << "no multisampling here";
    LookingAlongZ();
    // A glowing white box turned about the view axis: its left edge runs slantwise.
    Shape("Kutu", {{"shape", "box"}, {"size", 2}},
          {{.name = "Beyaz", .color = Color::Black(), .emission = Color::White(), .smoothness = 0}})
        ->transform()
        .SetPositionAndRotation({0, 1, 0}, math::FromEuler({0, 0, 20}));
    const Picture pic = Shoot(std::string("edge-") + (GetParam() ? "gles" : "gl") + ".png");
    ASSERT_EQ(pic.width, 320);
    // Without multisampling a pixel on the edge is either sky or box; with it, the ones
    // the edge cuts through are in between.
    int blended = 0, rows = 0;
    for (int y = 60; y < 120; ++y) {
        int x = 1;
        while (x < pic.width && pic.At(x, y).r < 240) ++x;
        if (x >= pic.width - 1 || x < 3) continue;
        ++rows;
        if (pic.At(x - 1, y).r > pic.At(x - 3, y).r + 20) ++blended;
    }
    ASSERT_GT(rows, 30);
    EXPECT_GT(blended, rows / 3);
}

TEST_P(RenderSmoke, TransparentGlassLetsTheBoxBehindShowThrough) {
    LookingAlongZ();
    Sun();
    Shape("Kutu", {{"shape", "box"}, {"size", 1.5}},
          {{.name = "Kirmizi", .color = {0.9f, 0.05f, 0.05f, 1}}})
        ->transform()
        .SetPosition({0, 1, 0});
    Shape("Cam", {{"shape", "box"}, {"size", {3, 3, 0.1}}},
          {{.name = "Cam", .color = {0.1f, 0.2f, 1.0f, 0.5f}, .transparent = true}})
        ->transform()
        .SetPosition({0, 1, -2});
    const Pixel c = Shoot("glass.png").Centre();
    EXPECT_GT(c.r, 30);
    EXPECT_GT(c.b, 40);
}

TEST_P(RenderSmoke, PointLightsSwitchWithTheirComponent) {
    RenderSettings& look = scene().Service<RenderSettings>();
    look.ambientSky = Color::Black();
    look.ambientGround = Color::Black();
    GameObject* cam = Make("Kamera");
    cam->transform().SetPosition({0, 4, -4});
    cam->transform().SetEulerAngles({45, 0, 0});
    Add<Camera>(cam);
    Shape("Zemin", {{"shape", "plane"}, {"size", {20, 20}}},
          {{.name = "Gri", .color = {0.7f, 0.7f, 0.7f, 1}}});
    GameObject* lamp = Make("Lamba");
    lamp->transform().SetPosition({0, 1, 0});
    auto* light = Add<Light>(lamp);
    light->range = 6;
    light->intensity = 2;

    // A second lamp above the camera, whose reach takes in the camera but not the ground:
    // it comes first among the lamps used, and each surface is shaded only with the
    // lamps that reach it, so the ground must be shaded with the second of them.
    GameObject* high = Make("Yuksek");
    high->transform().SetPosition({0, 10, -4});
    auto* highLight = Add<Light>(high);
    highLight->range = 8;
    highLight->intensity = 2;

    const Picture both = Shoot("lit.png");
    const Pixel lit = both.Centre();
    highLight->SetEnabled(false);
    EXPECT_EQ(Shoot("lit-alone.png").rgba, both.rgba) << "a lamp that reaches nothing adds nothing";
    light->SetEnabled(false);
    const Pixel dark = Shoot("dark.png").Centre();
    EXPECT_GT(lit.r, 100);
    EXPECT_LT(dark.r, 15);
}

TEST_P(RenderSmoke, ChangedMeshesAreSentAgainAndUnchangedOnesAreNot) {
    LookingAlongZ();
    GameObject* strip =
        Shape("Iz", {{"shape", "plane"}, {"size", {2, 2}}}, {{.name = "Iz", .doubleSided = true}});
    Step(1);
    EXPECT_EQ(renderer_->stats().meshUploads, 1);
    Step(1);
    EXPECT_EQ(renderer_->stats().meshUploads, 0);
    Mesh& mesh = *strip->GetComponent<MeshFilter>()->mesh;
    for (int i = 0; i < 3; ++i) {
        // A growing strip, rebuilt every frame as skid marks are.
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        for (int k = 0; k < 4; ++k) {
            mesh.vertices.push_back({static_cast<float>(k), 0.0f, static_cast<float>(i)});
            mesh.normals.push_back(math::kUp);
            mesh.uv.push_back({0, 0});
        }
        mesh.indices.insert(mesh.indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
        mesh.MarkChanged();
        Step(1);
        EXPECT_EQ(renderer_->stats().meshUploads, 1);
    }
}

TEST_P(RenderSmoke, ParticlesAndTexturedRoadDraw) {
    GameObject* cam = Make("Kamera");
    cam->transform().SetPosition({0, 6, -12});
    cam->transform().SetEulerAngles({20, 0, 0});
    Add<Camera>(cam);
    Sun();
    const Json loop = Json::parse(R"([[-20, 0, -20], [20, 0, -20], [20, 0, 20], [-20, 0, 20]])");
    Shape("Yol", {{"shape", "road"}, {"points", loop}, {"width", 8}},
          {{.name = "Asfalt", .texture = "asphalt"}, {.name = "Bordur", .texture = "kerb"}});
    Shape("Cim", {{"shape", "plane"}, {"size", {200, 200}}, {"uvScale", {40, 40}}},
          {{.name = "Cim", .texture = "grass"}})
        ->transform()
        .SetPosition({0, -0.02f, 0});
    GameObject* smoke = Make("Duman");
    smoke->transform().SetEulerAngles({-90, 0, 0});
    Add<ParticleSystem>(smoke)->preset = "flames";
    Step(20);
    const Picture pic = Shoot(std::string("track-") + (GetParam() ? "gles" : "gl") + ".png");
    EXPECT_FALSE(pic.rgba.empty());
    EXPECT_GT(renderer_->stats().triangles, 100);
    ASSERT_EQ(engine.Get<SceneRenderer>(), renderer_.get());
    EXPECT_NE(engine.Get<SceneRenderer>()->TextureId("asphalt"), 0u);
    EXPECT_EQ(renderer_->TextureId("nothing"), 0u);
}

TEST_P(RenderSmoke, AScreenEffectDarkensTheCornersAndShiftsTheColours) {
    LookingAlongZ();
    Sun();
    const std::string api = GetParam() ? "gles" : "gl";
    Step(1);
    const Picture plain = Shoot("effect-off-" + api + ".png");
    GameObject* look = Make("Gorunum");
    auto* effect = Add<ScreenEffect>(look);
    effect->vignette = 0.6f;
    effect->radius = 0.4f;
    effect->tint = {0.8f, 0.9f, 1.0f, 1.0f};
    Step(1);
    const Picture slowed = Shoot("effect-on-" + api + ".png");
    ASSERT_EQ(slowed.width, plain.width);
    // The middle keeps its light but cools: red falls by the tint, blue stays.
    const Pixel c0 = plain.Centre(), c1 = slowed.Centre();
    EXPECT_NEAR(c1.r, c0.r * 0.8, 3.0);
    EXPECT_NEAR(c1.b, c0.b, 3.0);
    // The corners darken by most of the vignette.
    const Pixel k0 = plain.At(0, 0), k1 = slowed.At(0, 0);
    EXPECT_LT(k1.b, k0.b * 0.55);
    EXPECT_GT(k1.b, 0);
    // Switched off with its object, the picture is as before.
    look->SetActive(false);
    Step(1);
    const Picture again = Shoot("effect-gone-" + api + ".png");
    EXPECT_EQ(again.Centre().r, c0.r);
    EXPECT_EQ(again.At(0, 0).b, k0.b);
}

// Whether the row's left edge of the glowing box fades over pixels of its own: one or
// more between the sky and the first white pixel are brighter than the sky beside them.
bool SoftLeftEdge(const Picture& pic, int y) {
    int x = 8;
    while (x < pic.width && pic.At(x, y).r < 235) ++x;
    if (x >= pic.width) return false;
    const int sky = pic.At(x - 8, y).r;
    for (int k = 1; k <= 5; ++k)
        if (pic.At(x - k, y).r > sky + 20) return true;
    return false;
}

TEST_P(RenderSmoke, ALowerRenderScaleDrawsTheSceneSmallerAndStretchesItOverTheWindow) {
    LookingAlongZ();
    // A glowing white box turned about the view axis, up and to the left of the middle,
    // so a picture turned over or put in a corner shows.
    Shape("Kutu", {{"shape", "box"}, {"size", 1.6}},
          {{.name = "Beyaz", .color = Color::Black(), .emission = Color::White(), .smoothness = 0}})
        ->transform()
        .SetPositionAndRotation({-1.2f, 1.6f, 0}, math::FromEuler({0, 0, 20}));
    const std::string api = GetParam() ? "gles" : "gl";
    struct Case {
        float scale;
        bool antiAliasing;
        int sceneWidth, sceneHeight;
    };
    const Case cases[] = {{1.0f, false, 320, 180}, {0.5f, false, 160, 90}, {0.5f, true, 160, 90},
                          {0.75f, true, 240, 135}, {1.0f, true, 320, 180}, {1.0f, false, 320, 180}};
    Picture sharp;
    for (const Case& c : cases) {
        const std::string label = std::to_string(static_cast<int>(c.scale * 100)) + "-" +
                                  (c.antiAliasing ? "aa" : "noaa") + "-" + api;
        SCOPED_TRACE(label);
        renderer_->renderScale = c.scale;
        renderer_->antiAliasing = c.antiAliasing;
        const Picture pic = Shoot("scale-" + label + ".png");
        ASSERT_EQ(pic.width, 320);
        ASSERT_EQ(pic.height, 180);
        EXPECT_EQ(renderer_->stats().sceneWidth, c.sceneWidth);
        EXPECT_EQ(renderer_->stats().sceneHeight, c.sceneHeight);
        // The box where the camera sees it, over the whole window.
        EXPECT_GT(pic.At(110, 60).r, 235);
        EXPECT_FALSE(pic.At(210, 120).r > 235);
        // The sky above, the ground colour below.
        EXPECT_TRUE(Sky(pic.At(0, 0)));
        EXPECT_TRUE(Sky(pic.At(319, 0)));
        for (const Pixel& ground : {pic.At(0, 179), pic.At(319, 179)})
            EXPECT_TRUE(!Sky(ground) && ground.r < 200) << ground.r << "," << ground.g;
        int soft = 0;
        for (int y = 45; y < 75; ++y) soft += SoftLeftEdge(pic, y) ? 1 : 0;
        if (c.scale == 1.0f && !c.antiAliasing) {
            // Drawn at the window's size without multisampling, every pixel is box or sky
            // (and back at full scale it is the very same picture).
            EXPECT_LE(soft, 2);
            if (sharp.rgba.empty())
                sharp = pic;
            else
                EXPECT_TRUE(pic.rgba == sharp.rgba);
        } else if (c.scale < 1.0f) {
            // Stretched from fewer pixels, the edge is soft on (nearly) every row.
            EXPECT_GE(soft, 27);
        }
    }
}

TEST_P(RenderSmoke, JoinedSceneryLooksTheSameAsEachRendererDrawnAlone) {
    LookingAlongZ();
    Sun();
    // A row of posts of two colours, a mirrored textured block, a glowing lamp and a
    // turned crate, all still: joined into a few meshes when batching is on.
    for (int i = 0; i < 8; ++i)
        Shape(("Direk" + std::to_string(i)).c_str(), {{"shape", "box"}, {"size", {0.3, 2.0, 0.3}}},
              {{.name = "Direk", .color = i % 2 ? Color{0.9f, 0.2f, 0.1f, 1} : Color::White()}})
            ->transform()
            .SetPosition({-3.5f + i, 1.0f, 2.0f + 0.5f * i});
    Shape("Blok", {{"shape", "box"}, {"size", {1.5, 1.0, 1.0}}},
          {{.name = "Blok", .texture = "checker", .textureScale = {2, 3}}})
        ->transform()
        .SetLocalScale({-1, 1, 1});
    scene().Find("Blok")->transform().SetPosition({1.5f, 0.5f, 1.0f});
    Shape("Lamba", {{"shape", "box"}, {"size", 0.4}},
          {{.name = "Lamba", .color = Color::Black(), .emission = {1, 0.9f, 0.5f, 1}}})
        ->transform()
        .SetPosition({-1.5f, 2.2f, 1.0f});
    Shape("Sandik", {{"shape", "box"}, {"size", 0.8}},
          {{.name = "Sandik", .color = {0.5f, 0.35f, 0.2f, 1}, .smoothness = 0.7f}})
        ->transform()
        .SetPositionAndRotation({-0.5f, 0.4f, 0.0f}, math::FromEuler({10, 35, 0}));
    renderer_->antiAliasing = false;
    const std::string api = GetParam() ? "gles" : "gl";
    renderer_->batchScenery = false;
    const Picture alone = Shoot("batches-alone-" + api + ".png");
    const int aloneCalls = renderer_->stats().drawCalls;
    renderer_->batchScenery = true;
    const Picture joined = Shoot("batches-joined-" + api + ".png");
    EXPECT_LT(renderer_->stats().drawCalls, aloneCalls);
    ASSERT_EQ(alone.rgba.size(), joined.rgba.size());
    // The same picture, but for rounding: corners placed on the CPU rather than by the
    // shader may move an edge pixel over, and colours multiplied before they are stored
    // as bytes may be one step off.
    int edgePixels = 0, worst = 0;
    for (int y = 0; y < alone.height; ++y)
        for (int x = 0; x < alone.width; ++x) {
            const Pixel a = alone.At(x, y), j = joined.At(x, y);
            const int d = std::max({std::abs(a.r - j.r), std::abs(a.g - j.g), std::abs(a.b - j.b)});
            if (d > 3) ++edgePixels;
            worst = std::max(worst, d);
        }
    EXPECT_LE(edgePixels, alone.width * alone.height / 1000) << "worst difference " << worst;
}

INSTANTIATE_TEST_SUITE_P(Contexts, RenderSmoke, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GLES3" : "GL33"; });

}  // namespace
