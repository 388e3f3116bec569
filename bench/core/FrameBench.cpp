// Cost of the frame loop itself: one frame of a scene of 1,000 objects, each with two
// components that do next to nothing every frame and every fixed step.

#include <benchmark/benchmark.h>

#include "support/SceneFixture.h"

namespace {
class Spinner final : public Component {
public:
    int frames = 0;
    int steps = 0;
    void OnFrame() override { ++frames; }
    void OnFixedStep() override { ++steps; }
};
KORAVEN_COMPONENT(Spinner);

class Counter final : public Component {
public:
    float total = 0.0f;
    void OnFrame() override { total += Time::deltaTime(); }
    void OnFixedStep() override { total += Time::fixedDeltaTime(); }
};
KORAVEN_COMPONENT(Counter);

void BM_FrameOf1000Objects(benchmark::State& state) {
    SceneFixture f;
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = f.Make("Object" + std::to_string(i));
        f.Add<Spinner>(go);
        f.Add<Counter>(go);
    }
    f.Step();  // starts every component
    // 1/50 s frames run exactly one fixed step each, so every frame costs the same.
    constexpr float kDt = 0.02f;
    for (auto _ : state) f.engine.Frame(kDt);
    state.counters["fixedStepsPerFrame"] = f.engine.fixedStepsLastFrame();
}
BENCHMARK(BM_FrameOf1000Objects)->Unit(benchmark::kMicrosecond);
}  // namespace
