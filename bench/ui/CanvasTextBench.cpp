// Laying out and drawing a canvas of 100 labels (wrapped, aligned text) into the GUI
// pass's draw lists, on the CPU: the work a HUD costs each frame apart from the GPU.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Screen.h"
#include "platform/gui/GuiSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/SceneFixture.h"

namespace {

void BM_HundredLabelCanvas(benchmark::State& state) {
    SceneFixture fx;
    fx.engine.screen.width = 1920;
    fx.engine.screen.height = 1080;
    GuiSystem gui;
    gui.StartOffscreen();
    GameObject* canvas = fx.Make("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 100; ++i) {
        GameObject* go = fx.Make("Label" + std::to_string(i), canvas);
        auto* rt = go->AddComponent<RectTransform>();
        rt->sizeDelta = {360, 90};
        rt->anchoredPosition = {-800.0f + (i % 5) * 400.0f, -450.0f + (i / 5) * 48.0f};
        auto* text = go->AddComponent<Text>();
        text->text = "Puan " + std::to_string(i * 125) + " — yakıt azalıyor, istasyona git";
        text->fontSize = 20 + i % 4 * 6;
        text->alignment = static_cast<TextAnchor>(i % 9);
        text->bold = i % 3 == 0;
    }
    fx.Step();
    for (auto _ : state) {
        gui.BeginGui(fx.scene());
        gui.EndGui(fx.scene());
        benchmark::DoNotOptimize(gui.lastFrameVertexCount());
    }
    state.counters["vertices"] = gui.lastFrameVertexCount();
}
BENCHMARK(BM_HundredLabelCanvas)->Unit(benchmark::kMicrosecond);

}  // namespace
