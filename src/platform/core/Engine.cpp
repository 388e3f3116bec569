#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace {
Engine* gCurrent = nullptr;
constexpr float kMaxFrameSeconds = 1.0f / 3.0f;
// Frame times such as 1/60 s do not add up exactly to 0.02 s steps in binary; a step
// that is due to within this margin runs now rather than a frame late.
constexpr double kStepMargin = 1e-7;
}  // namespace

Engine::Engine() : previous_(gCurrent) {
    gCurrent = this;
}

Engine::~Engine() {
    if (scene_) {
        for (EngineSystem* s : systems_) s->SceneUnloading(*scene_);
    }
    scene_.reset();
    nextScene_.reset();
    if (gCurrent == this) gCurrent = previous_;
}

Engine* Engine::Current() {
    return gCurrent;
}

void Application::Quit() {
    if (Engine* e = Engine::Current()) e->Quit();
}

void Engine::SetScene(std::unique_ptr<Scene> next) {
    if (scene_) {
        for (EngineSystem* s : systems_) s->SceneUnloading(*scene_);
    }
    scene_.reset();
    scene_ = std::move(next);
    if (scene_) {
        for (EngineSystem* s : systems_) s->SceneLoaded(*scene_);
    }
}

void Engine::SetSceneAtEndOfFrame(std::unique_ptr<Scene> next) {
    nextScene_ = std::move(next);
}

void Engine::AtEndOfFrame(std::function<void()> fn) {
    endOfFrame_.push_back(std::move(fn));
}

void Engine::AddSystem(EngineSystem& system) {
    systems_.push_back(&system);
    std::stable_sort(
        systems_.begin(), systems_.end(),
        [](const EngineSystem* a, const EngineSystem* b) { return a->order() < b->order(); });
}

void Engine::RemoveSystem(EngineSystem& system) {
    std::erase(systems_, &system);
}

template <class Call>
void Engine::CallComponents(Scene::Phase phase, Call call) {
    // Objects created by these calls join from the next phase on: the list is only
    // rebuilt when a phase begins, and destroyed objects live until the end of the frame.
    const std::vector<Component*>& list = scene_->ComponentsFor(phase);
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->started_ && c->isActiveAndEnabled()) call(*c);
    }
}

void Engine::RunFixedStep() {
    Time::inFixedStep = true;
    const float frameDelta = Time::deltaTime;
    Time::deltaTime = Time::fixedDeltaTime;
    Time::fixedTime += Time::fixedDeltaTime;
    CallComponents(Scene::Phase::FixedStep, [](Component& c) { c.OnFixedStep(); });
    for (SceneService* s : scene_->services()) s->OnFixedStepEnd(*scene_, Time::fixedDeltaTime);
    Time::deltaTime = frameDelta;
    Time::inFixedStep = false;
}

void Engine::Frame(float realSeconds) {
    ++Time::frameCount;

    // 1. Input.
    for (EngineSystem* s : systems_) s->BeginFrame();
    if (scene_)
        for (SceneService* s : scene_->services()) s->OnInput(*scene_);

    // 2. Clocks.
    Time::unscaledDeltaTime = std::clamp(realSeconds, 0.0f, kMaxFrameSeconds);
    Time::deltaTime = Time::unscaledDeltaTime * std::max(Time::timeScale, 0.0f);
    clock_ += Time::deltaTime;
    unscaledClock_ += Time::unscaledDeltaTime;
    Time::time = static_cast<float>(clock_);
    Time::unscaledTime = static_cast<float>(unscaledClock_);

    fixedStepsLastFrame_ = 0;
    if (scene_) {
        // 3. Starts.
        scene_->RunPendingStarts();

        // 4. Fixed steps.
        accumulator_ += Time::deltaTime;
        while (accumulator_ + kStepMargin >= Time::fixedDeltaTime) {
            accumulator_ -= Time::fixedDeltaTime;
            RunFixedStep();
            ++fixedStepsLastFrame_;
        }
        if (accumulator_ < 0.0) accumulator_ = 0.0;

        // 5. to 7.
        CallComponents(Scene::Phase::Frame, [](Component& c) { c.OnFrame(); });
        scene_->RunRoutines();
        CallComponents(Scene::Phase::LateFrame, [](Component& c) { c.OnLateFrame(); });

        // 8. Render and the GUI pass.
        for (SceneService* s : scene_->services()) s->OnRender(*scene_);
        for (EngineSystem* s : systems_) s->Render(*scene_);
        for (EngineSystem* s : systems_) s->BeginGui(*scene_);
        CallComponents(Scene::Phase::Gui, [](Component& c) { c.OnGui(); });
        for (EngineSystem* s : systems_) s->EndGui(*scene_);

        // 9. End of frame.
        for (SceneService* s : scene_->services()) s->OnEndOfFrame(*scene_);
        for (EngineSystem* s : systems_) s->EndOfFrame(*scene_);
        scene_->FlushDestroyed();
    }
    std::vector<std::function<void()>> actions = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& fn : actions) fn();
    if (nextScene_) {
        std::unique_ptr<Scene> next = std::move(nextScene_);
        SetScene(std::move(next));
    }
}
