#pragma once
// The frame loop: the one place that calls components, in this order each frame:
//  1. input is polled (engine systems), then scene services deliver pointer events;
//  2. clocks advance (real time clamped to 1/3 s, scaled by Time::timeScale);
//  3. OnStart of components that have not started;
//  4. fixed steps of 0.02 s of game time: OnFixedStep of every component, then the
//     services' step (physics and its callbacks);
//  5. OnFrame;
//  6. routines and Repeat timers that are due;
//  7. OnLateFrame;
//  8. rendering, then the GUI pass (OnGui);
//  9. end of frame: systems (screenshots, store commit), destroyed objects are freed,
//     a finished scene load replaces the scene.
// Components are called in scene order: objects depth first, then component order.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Scene.h"

/// Process-wide engine state with hooks into the frame loop (input, renderer, store).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Lower runs first within each hook.
    virtual int order() const { return 0; }
    virtual void BeginFrame() {}
    virtual void Render(Scene&) {}
    virtual void BeginGui(Scene&) {}
    virtual void EndGui(Scene&) {}
    virtual void EndOfFrame(Scene&) {}
    /// The old scene is about to be destroyed.
    virtual void SceneUnloading(Scene&) {}
    /// A new scene is in place (its set-up has run).
    virtual void SceneLoaded(Scene&) {}
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine (the last one constructed and not yet destroyed).
    static Engine* Current();

    Scene* scene() const { return scene_.get(); }
    /// Replaces the scene at once, destroying the old one.
    void SetScene(std::unique_ptr<Scene> next);
    /// Replaces the scene at the end of the current frame.
    void SetSceneAtEndOfFrame(std::unique_ptr<Scene> next);
    /// Runs fn at the end of the current frame, after destroyed objects are freed.
    void AtEndOfFrame(std::function<void()> fn);

    void AddSystem(EngineSystem& system);
    void RemoveSystem(EngineSystem& system);

    /// Runs one frame with `realSeconds` of real time since the previous one.
    void Frame(float realSeconds);

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    /// Fixed steps run in the last frame (for tests and traces).
    int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }

private:
    template <class Call>
    void CallComponents(Scene::Phase phase, Call call);
    void RunFixedStep();

    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> nextScene_;
    std::vector<EngineSystem*> systems_;
    std::vector<std::function<void()>> endOfFrame_;
    double accumulator_ = 0.0;
    double clock_ = 0.0;
    double unscaledClock_ = 0.0;
    int fixedStepsLastFrame_ = 0;
    bool quitRequested_ = false;
    Engine* previous_ = nullptr;
};

/// Ends the game after the current frame.
struct Application {
    static void Quit();
};
