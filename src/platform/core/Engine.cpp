/*
 * Runs the frame loop and keeps the systems, clocks, pause holders and scene it works on. Frame
 * advances the clocks, spends game time in fixed steps, calls components phase by phase and leaves
 * queued actions and scene changes to its end. A per-thread chain of EngineCall objects tells
 * static code which engine and scene it is running for.
 */
#include "platform/core/Engine.h"

#include <algorithm>

namespace {
// After a long stall the clocks move by a third of a second at most, which limits the catch-up to
// about 16 steps of 0.02 s at time scale 1.
constexpr float kMaxFrameSeconds = 1.0f / 3.0f;
// Frame times such as 1/60 s do not add up exactly to 0.02 s steps in binary; a step
// that is due to within this margin runs now rather than a frame late.
constexpr double kStepMargin = 1e-7;

thread_local EngineCall* tInnermost = nullptr;
}  // namespace

// Links to the call that was innermost before; the destructor puts it back, so calls must end in
// the reverse order of their creation.
EngineCall::EngineCall(Engine& engine) : engine_(&engine), scene_(nullptr), outer_(tInnermost) {
    tInnermost = this;
}

EngineCall::EngineCall(Scene& scene) : engine_(scene.engine()), scene_(&scene), outer_(tInnermost) {
    tInnermost = this;
}

EngineCall::~EngineCall() {
    tInnermost = outer_;
}

Engine* EngineCall::engine() {
    return tInnermost ? tInnermost->engine_ : nullptr;
}

Scene* EngineCall::scene() {
    if (!tInnermost) return nullptr;
    if (tInnermost->scene_) return tInnermost->scene_;
    // Looked up at each query, so a call opened before a scene change sees the new scene
    // afterwards.
    return tInnermost->engine_ ? tInnermost->engine_->scene() : nullptr;
}

EngineSystem::~EngineSystem() {
    if (engine_) engine_->RemoveSystem(*this);
}

Engine::Engine() = default;

Engine::~Engine() {
    // Goes first, while the systems are still linked and can be told of the unloading. Clearing
    // their engine pointers last keeps a system that outlives the engine from calling into it.
    SetScene(nullptr);
    nextScene_.reset();
    for (EngineSystem* s : systems_) s->engine_ = nullptr;
}

void Application::Quit() {
    if (Engine* e = EngineCall::engine()) e->Quit();
}

void Engine::SetScene(std::unique_ptr<Scene> next) {
    EngineCall call(*this);
    if (scene_) {
        // Told before the reset, while the scene's objects still exist.
        for (EngineSystem* s : systems_) s->SceneUnloading(*scene_);
    }
    scene_.reset();
    if (!pauseHolders_.empty()) {
        pauseHolders_.clear();
        for (EngineSystem* s : systems_) s->PausedChanged(false);
    }
    scene_ = std::move(next);
    if (scene_) {
        scene_->AttachTo(this);
        for (EngineSystem* s : systems_) s->SceneLoaded(*scene_);
    }
}

// A holder counts once however often it holds, and systems hear only of a real change. With the
// player and an ad both holding, the ad's release leaves one holder and sends nothing.
void Engine::HoldPause(const void* holder, bool hold) {
    const bool was = paused();
    const auto it = std::find(pauseHolders_.begin(), pauseHolders_.end(), holder);
    if (hold && it == pauseHolders_.end()) pauseHolders_.push_back(holder);
    if (!hold && it != pauseHolders_.end()) pauseHolders_.erase(it);
    if (paused() != was)
        for (EngineSystem* s : systems_) s->PausedChanged(paused());
}

void Engine::SetFocused(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    // A loss regained between two frames leaves focused_ true, but the count still shows it.
    if (!focused) ++focusLosses_;
}

void Engine::SetSceneAtEndOfFrame(std::unique_ptr<Scene> next) {
    nextScene_ = std::move(next);
}

void Engine::AtEndOfFrame(std::function<void()> fn) {
    endOfFrame_.push_back(std::move(fn));
}

void Engine::AddSystem(EngineSystem& system) {
    if (system.engine_ == this) return;
    if (system.engine_) system.engine_->RemoveSystem(system);
    system.engine_ = this;
    systems_.push_back(&system);
    std::stable_sort(
        systems_.begin(), systems_.end(),
        [](const EngineSystem* a, const EngineSystem* b) { return a->order() < b->order(); });
    const ServiceSlot slot = system.slot();
    // A later system with the same slot takes it over; the earlier one stays in the frame loop.
    if (slot != ServiceSlot::Count) services_[static_cast<std::size_t>(slot)] = &system;
}

void Engine::RemoveSystem(EngineSystem& system) {
    std::erase(systems_, &system);
    // Runs from the system's base destructor too, so the slot is found by address.
    for (EngineSystem*& s : services_)
        if (s == &system) s = nullptr;
    if (system.engine_ == this) system.engine_ = nullptr;
}

template <class Call>
void Engine::CallComponents(Scene::Phase phase, Call call) {
    // Objects created by these calls join from the next phase on: the list is only
    // rebuilt when a phase begins, and destroyed objects live until the end of the frame.
    const std::vector<Component*>& list = scene_->ComponentsFor(phase);
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // Checked for each component, so a pause set by one call already holds back the rest of
        // the phase.
        if (paused() && !c->type().runsWhilePaused) continue;
        if (c->started_ && c->isActiveAndEnabled()) call(*c);
    }
}

void Engine::RunFixedStep() {
    clock_.inFixedStep = true;
    const float frameDelta = clock_.deltaTime;
    // Code that reads deltaTime during a step gets the step's length; the frame's value is put
    // back afterwards.
    clock_.deltaTime = clock_.fixedDeltaTime;
    clock_.fixedTime += clock_.fixedDeltaTime;
    CallComponents(Scene::Phase::FixedStep, [](Component& c) { c.OnFixedStep(); });
    for (SceneService* s : scene_->services()) s->OnFixedStepEnd(*scene_, clock_.fixedDeltaTime);
    clock_.deltaTime = frameDelta;
    clock_.inFixedStep = false;
}

void Engine::Redraw() {
    EngineCall call(*this);
    if (!scene_) return;
    for (EngineSystem* s : systems_) s->Render(*scene_);
    for (EngineSystem* s : systems_) s->BeginGui(*scene_);
    CallComponents(Scene::Phase::Gui, [](Component& c) { c.OnGui(); });
    for (EngineSystem* s : systems_) s->EndGui(*scene_);
    // Only the presenter gets its end-of-frame call here, so the other systems' end-of-frame work
    // does not run on a redraw.
    if (EngineSystem* presenter = services_[static_cast<std::size_t>(ServiceSlot::Presenter)])
        presenter->EndOfFrame(*scene_);
}

void Engine::Frame(float realSeconds) {
    EngineCall call(*this);
    ++clock_.frameCount;

    // 1. Input.
    for (EngineSystem* s : systems_) s->BeginFrame();
    if (scene_)
        for (SceneService* s : scene_->services()) s->OnInput(*scene_);

    // 2. Clocks.
    clock_.unscaledDeltaTime = std::clamp(realSeconds, 0.0f, kMaxFrameSeconds);
    // Paused, game time stands still; the time scale stays as the game last set it.
    clock_.deltaTime =
        paused() ? 0.0f : clock_.unscaledDeltaTime * std::max(clock_.timeScale, 0.0f);
    // Summed in double and narrowed to float below, since a float total would lose more of each
    // small frame time as it grows.
    gameClock_ += clock_.deltaTime;
    unscaledClock_ += clock_.unscaledDeltaTime;
    clock_.time = static_cast<float>(gameClock_);
    clock_.unscaledTime = static_cast<float>(unscaledClock_);

    fixedStepsLastFrame_ = 0;
    // Starts come before the phases because CallComponents skips a component that has not started.
    if (scene_) {
        // 3. Starts.
        scene_->RunPendingStarts();

        // 4. Fixed steps.
        accumulator_ += clock_.deltaTime;
        // At 1/60 s a frame, the first runs no step and the next four run one each, leaving about
        // 0.0033 s. The sixth brings the sum to 0.02 s but for rounding, and the margin lets that
        // step run.
        while (accumulator_ + kStepMargin >= clock_.fixedDeltaTime) {
            accumulator_ -= clock_.fixedDeltaTime;
            RunFixedStep();
            ++fixedStepsLastFrame_;
        }
        // A step taken within the margin can leave a tiny negative remainder.
        if (accumulator_ < 0.0) accumulator_ = 0.0;

        // 5. to 7.
        CallComponents(Scene::Phase::Frame, [](Component& c) { c.OnFrame(); });
        scene_->RunRoutines(paused());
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
    // Moved out first, so an action that queues another adds it for the next frame instead of
    // changing the vector being walked.
    std::vector<std::function<void()>> actions = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& fn : actions) fn();
    if (nextScene_) {
        // Emptied before the switch, so a scene requested during SetScene is kept for the end of
        // the next frame.
        std::unique_ptr<Scene> next = std::move(nextScene_);
        SetScene(std::move(next));
    }
}
