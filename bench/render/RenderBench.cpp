// Frame cost of drawing a scene of 500 lit objects (shadow map, sun, four point lights)
// into an offscreen OpenGL context. The time includes glFinish, so it covers the GPU
// work too (all of it on the CPU with Mesa's software rasteriser). The argument says
// whether the still objects are joined into batches (1) or each drawn alone (0).

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/MeshFilter.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "support/SceneFixture.h"

namespace {

void BuildScene(SceneFixture& f) {
    GameObject* cam = f.Make("Kamera");
    cam->transform().SetPosition({0, 12, -30});
    cam->transform().SetEulerAngles({20, 0, 0});
    f.Add<Camera>(cam);
    GameObject* sunObject = f.Make("Gunes");
    sunObject->transform().SetEulerAngles({50, 30, 0});
    auto* sun = f.Add<Light>(sunObject);
    sun->lightType = LightType::Directional;
    sun->shadows = true;
    for (int i = 0; i < 4; ++i) {
        GameObject* lamp = f.Make("Lamba");
        lamp->transform().SetPosition({-15.0f + 10.0f * i, 2, 5});
        auto* light = f.Add<Light>(lamp);
        light->range = 12;
        light->color = {1, 0.8f, 0.5f, 1};
    }
    // The same shape is shared by many objects, as a scene's cars and cones would be.
    std::shared_ptr<Mesh> box, cylinder;
    (void)MeshLibrary::Build({{"shape", "bevelledBox"}, {"size", {1, 1, 2}}, {"bevel", 0.1}}, box);
    (void)MeshLibrary::Build({{"shape", "cylinder"}, {"radius", 0.4}, {"height", 1}}, cylinder);
    for (int i = 0; i < 500; ++i) {
        GameObject* go = f.Make("Nesne");
        go->transform().SetPosition({-25.0f + 2.5f * (i % 20), 0.5f, -5.0f + 2.5f * (i / 20)});
        go->transform().SetEulerAngles({0, 7.0f * i, 0});
        f.Add<MeshFilter>(go)->mesh = i % 3 ? box : cylinder;
        const Color c{0.2f + 0.6f * (i % 5) / 4.0f, 0.3f, 0.8f - 0.6f * (i % 7) / 6.0f, 1};
        f.Add<MeshRenderer>(go)->SetMaterials({{.name = "Boya", .color = c, .smoothness = 0.6f}});
    }
}

void BM_FrameOf500LitObjects(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto created =
        GraphicsContext::Create({.width = 1280, .height = 720, .hidden = true, .vsync = false});
    if (!created) {
        state.SkipWithError(created.error().c_str());
        return;
    }
    std::unique_ptr<GraphicsContext> context = std::move(created.value());
    {
        SceneFixture f;
        f.engine.graphics = context.get();
        SceneRenderer renderer(*context);
        renderer.batchScenery = state.range(0) != 0;
        f.engine.AddSystem(renderer);
        BuildScene(f);
        f.Step(2);
        for (auto _ : state) {
            f.Step(1);
            glFinish();
        }
        state.counters["drawCalls"] = renderer.stats().drawCalls;
        state.counters["triangles"] = renderer.stats().triangles;
        f.engine.RemoveSystem(renderer);
    }
}
BENCHMARK(BM_FrameOf500LitObjects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
