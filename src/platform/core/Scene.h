#pragma once
// A scene: the tree of objects, their routines and timers, and per-scene services
// such as the physics world.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"

class Scene;
class Engine;

/// Builds an object tree from a template (a prefab file or code).
class PrefabSource {
public:
    virtual ~PrefabSource() = default;
    /// Builds the objects under `parent` (null: the scene root) and returns the root. The
    /// scene runs set-up once the whole tree is built.
    virtual GameObject* Build(Scene& scene, GameObject* parent) const = 0;
    virtual std::string name() const = 0;
};

/// A template that can be instantiated into a scene; empty when not set.
class Prefab {
public:
    Prefab() = default;
    explicit Prefab(std::shared_ptr<const PrefabSource> source) : source_(std::move(source)) {}
    explicit operator bool() const { return source_ != nullptr; }
    const PrefabSource* source() const { return source_.get(); }
    std::string name() const { return source_ ? source_->name() : std::string(); }

private:
    std::shared_ptr<const PrefabSource> source_;
};

/// Per-scene engine state with hooks into the frame loop (physics world, UI events).
class SceneService {
public:
    virtual ~SceneService() = default;
    /// Lower runs first within each hook.
    virtual int order() const { return 0; }
    /// Step 1, after input is polled: deliver this frame's pointer events.
    virtual void OnInput(Scene&) {}
    /// Step 4, after every OnFixedStep of one fixed step: the physics step and its callbacks.
    virtual void OnFixedStepEnd(Scene&, float /*dt*/) {}
    /// Step 8, before the GUI pass.
    virtual void OnRender(Scene&) {}
    /// Step 9.
    virtual void OnEndOfFrame(Scene&) {}
};

class Scene {
public:
    explicit Scene(std::string name = "Scene");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex = -1;
    /// File the scene was loaded from (empty for scenes built in code).
    std::string path;

    /// The engine the scene runs in (or is being set up for); null for a scene on its own.
    Engine* engine() const { return engine_; }
    void AttachTo(Engine* engine) { engine_ = engine; }

    /// A new active object at the root or under `parent`.
    GameObject* CreateObject(std::string objectName, GameObject* parent = nullptr);
    /// First active object with this name, depth first in scene order. A name with '/' is
    /// a path from a root object.
    GameObject* Find(std::string_view objectName) const;
    /// Object by path, active or not ("Canvas/GazPedal").
    GameObject* FindPath(std::string_view path) const;
    std::vector<GameObject*> ActiveObjects() const;
    /// Active objects with this tag, in scene order.
    std::vector<GameObject*> FindWithTag(std::string_view tag) const;
    /// First enabled component of type T on an active object, in scene order.
    template <class T>
    T* FindObjectOfType() const {
        for (Component* c : ComponentsOfType(typeid(T), &IsA<T>))
            if (c->isActiveAndEnabled()) return static_cast<T*>(c);
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : ComponentsOfType(typeid(T), &IsA<T>))
            if (c->isActiveAndEnabled()) out.push_back(static_cast<T*>(c));
        return out;
    }
    /// Builds a copy of the template at a world pose; its set-up runs before this returns.
    GameObject* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    /// Destroys the object (and its subtree) at the end of the frame.
    void Destroy(GameObject* object);

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    /// The scene's service of type T, created on first use.
    template <class T>
    T& Service() {
        auto it = services_.find(typeid(T));
        if (it != services_.end()) return static_cast<T&>(*it->second);
        auto service = std::make_unique<T>(*this);
        T& ref = *service;
        AddService(typeid(T), std::move(service));
        return ref;
    }
    template <class T>
    T* FindService() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    const std::vector<SceneService*>& services() const { return serviceOrder_; }

    // While building, set-up is held back so that fields and references are in place first.
    void BeginBuild();
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    // The frame loop's view of the scene.
    /// Every component, depth first in object order, then component order.
    const std::vector<Component*>& ComponentsInOrder() const;
    enum class Phase { FixedStep, Frame, LateFrame, Gui, Count };
    /// The components whose type overrides the phase's call, in scene order. The list is
    /// brought up to date only here, so it stays valid while the frame loop walks it.
    const std::vector<Component*>& ComponentsFor(Phase phase) const;
    void RunPendingStarts();
    /// Resumes due routines and timers; while `paused`, only those of components whose
    /// type runs while paused.
    void RunRoutines(bool paused = false);
    void FlushDestroyed();
    void StartRoutine(Component& owner, Routine routine);
    void StopRoutines(const Component& owner);
    void AddRepeat(Component& owner, float delay, float period, std::function<void()> fn);
    void CancelRepeats(const Component& owner);
    void MarkStructureChanged() {
        orderDirty_ = true;
        activeDirty_ = true;
        ofTypeDirty_ = true;
    }
    /// Components waiting for their first OnStart.
    void QueueStart(Component& c) { pendingStart_.push_back(Ref<Component>(&c)); }
    /// Runs set-up now, or at EndBuild while building.
    void QueueSetUp(Component& c);

private:
    struct RoutineEntry {
        Ref<Component> owner;
        const Component* ownerKey;
        Routine::Handle handle;
        float wakeTime = 0.0f;
        std::int64_t wakeFrame = 0;
        bool cancelled = false;
    };
    struct RepeatEntry {
        Ref<Component> owner;
        const Component* ownerKey;
        float nextTime;
        float period;
        std::function<void()> fn;
        bool cancelled = false;
    };

    template <class T>
    static bool IsA(const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    }
    /// Every component (active or not) of a type, in scene order, kept per type until the
    /// structure changes: type lookups run every step, and a cast per component per call
    /// cost more than the rest of a step's work.
    const std::vector<Component*>& ComponentsOfType(std::type_index type,
                                                    bool (*isA)(const Component&)) const;
    void AddService(std::type_index type, std::unique_ptr<SceneService> service);
    void Resume(RoutineEntry& entry);
    void ReapRoutines();
    void Schedule(RoutineEntry& entry);
    void CollectOrder(GameObject& go, std::vector<Component*>& out) const;
    void RebuildOrder() const;

    std::string name_;
    Engine* engine_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> pendingSetUp_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<RoutineEntry> routines_;
    std::vector<RepeatEntry> repeats_;
    RoutineEntry* running_ = nullptr;
    mutable std::vector<Component*> order_;
    mutable std::vector<Component*> phaseOrder_[static_cast<int>(Phase::Count)];
    mutable bool orderDirty_ = true;
    // Active objects in scene order, kept until objects are created, destroyed, moved or
    // (de)activated; some components scan them every step.
    mutable std::vector<GameObject*> activeObjects_;
    mutable bool activeDirty_ = true;
    mutable std::unordered_map<std::type_index, std::vector<Component*>> ofType_;
    mutable bool ofTypeDirty_ = true;
    int buildDepth_ = 0;
    std::unordered_map<std::type_index, std::unique_ptr<SceneService>> services_;
    std::vector<SceneService*> serviceOrder_;
    bool tearingDown_ = false;

    friend class GameObject;
};
