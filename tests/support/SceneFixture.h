#pragma once
// A small scene built in code, stepped with a fixed frame time. Shared by unit tests
// and benchmarks. Each fixture runs its own engine, with its own clocks, screen size and
// services; between frames the test's own calls into components go to that engine too.

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"

class SceneFixture {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    SceneFixture() {
        Random::Seed(1);
        engine.SetScene(std::make_unique<Scene>("Test"));
    }

    Scene& scene() { return *engine.scene(); }

    GameObject* Make(std::string name, GameObject* parent = nullptr) {
        return scene().CreateObject(std::move(name), parent);
    }

    template <class T>
    T* Add(GameObject* go) {
        return go->AddComponent<T>();
    }

    /// Runs `frames` frames of `dt` seconds of real time each.
    void Step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }

    /// Runs frames of `dt` until `seconds` of real time have passed.
    void Simulate(float seconds, float dt = kFrame) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        Step(frames, dt);
    }

    Engine engine;
    EngineCall call{engine};
};
