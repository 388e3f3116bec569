/*
 * Owns the object tree and drives the lives of its components: set-up, start, timed calls,
 * routines and destruction. Builds hold set-up back until the outermost one ends; set-up then
 * queues the start, which a later pass runs. Destruction is queued too and carried out in one
 * flush. Component lists and the active-object list are caches, rebuilt on the next request after
 * being marked dirty. Callbacks may change the scene at nearly every step, so loops use indexes,
 * copies and Refs instead of iterators.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    EngineCall call(*this);
    // From here StartRoutine destroys whatever it is handed, so callbacks during the teardown
    // cannot leave a new coroutine behind.
    tearingDown_ = true;
    for (RoutineEntry& r : routines_) r.cancelled = true;
    for (RoutineEntry& r : routines_) {
        if (r.handle) r.handle.destroy();
    }
    routines_.clear();
    repeats_.clear();
    // Every root is deactivated before any object's life ends, so code that runs on deactivation
    // can still reach the other objects. Services go last, after the components that may use them.
    for (auto& root : roots_) {
        root->SetActive(false);
    }
    for (auto& root : roots_) root->EndLifeRecursive();
    roots_.clear();
    serviceOrder_.clear();
    services_.clear();
}

GameObject* Scene::CreateObject(std::string objectName, GameObject* parent) {
    auto go = std::make_unique<GameObject>(*this, std::move(objectName));
    GameObject* raw = go.get();
    raw->parent_ = parent;
    // A new object is active itself, so its state in the hierarchy is simply its parent's.
    raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    (parent ? parent->children_ : roots_).push_back(std::move(go));
    MarkStructureChanged();
    return raw;
}

namespace {
GameObject* FindActive(const std::vector<std::unique_ptr<GameObject>>& objects,
                       std::string_view name) {
    for (const auto& go : objects) {
        // An inactive object hides its whole subtree, so its children need no visit.
        if (!go->activeInHierarchy()) continue;
        if (go->name == name) return go.get();
        if (GameObject* found = FindActive(go->children(), name)) return found;
    }
    return nullptr;
}

void CollectActive(const std::vector<std::unique_ptr<GameObject>>& objects,
                   std::vector<GameObject*>& out) {
    for (const auto& go : objects) {
        if (!go->activeInHierarchy()) continue;
        out.push_back(go.get());
        CollectActive(go->children(), out);
    }
}
}  // namespace

GameObject* Scene::Find(std::string_view objectName) const {
    if (objectName.find('/') != std::string_view::npos) {
        GameObject* go = FindPath(objectName);
        return go && go->activeInHierarchy() ? go : nullptr;
    }
    return FindActive(roots_, objectName);
}

// Splits "a/b/c" into the root name "a" and the rest "b/c" for FindChild. Root names may repeat:
// if one root lacks the rest, the next of that name is tried. Inactive objects count here; Find
// filters them out.
GameObject* Scene::FindPath(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->name != first) continue;
        if (slash == std::string_view::npos) return root.get();
        if (GameObject* found = root->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::vector<GameObject*> Scene::ActiveObjects() const {
    if (activeDirty_) {
        activeObjects_.clear();
        CollectActive(roots_, activeObjects_);
        activeDirty_ = false;
    }
    // Returned by value, so a caller may create or deactivate objects while walking the list.
    return activeObjects_;
}

std::vector<GameObject*> Scene::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* go : ActiveObjects())
        if (go->tag == tag) out.push_back(go);
    return out;
}

GameObject* Scene::Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
    if (!prefab) return nullptr;
    // The build bracket delays set-up until the root has been placed, so OnSetUp sees the final
    // pose.
    BeginBuild();
    GameObject* root = prefab.source()->Build(*this, parent);
    if (root) root->transform().SetPositionAndRotation(position, rotation);
    EndBuild();
    return root;
}

void Scene::Destroy(GameObject* object) {
    // The flag is set only in FlushDestroyed, so one object can be queued twice before a flush;
    // the flush copes with that.
    if (!object || object->destroyed_) return;
    destroyQueue_.push_back(Ref<GameObject>(object));
}

void Scene::BeginBuild() {
    ++buildDepth_;
}

void Scene::EndBuild() {
    assert(buildDepth_ > 0);
    if (--buildDepth_ > 0) return;
    // Set-up runs in creation order, which the loader keeps as scene order.
    for (std::size_t i = 0; i < pendingSetUp_.size(); ++i) {
        // OnSetUp may instantiate a prefab. The nested EndBuild then works through this same list
        // and clears it, which ends this loop as well. The setUp_ flag keeps components from being
        // set up twice.
        Component* c = pendingSetUp_[i].get();
        if (c && !c->setUp_ && c->gameObject().activeInHierarchy()) QueueSetUp(*c);
    }
    pendingSetUp_.clear();
}

void Scene::QueueSetUp(Component& c) {
    if (c.setUp_) return;
    if (buildDepth_ > 0) {
        pendingSetUp_.push_back(Ref<Component>(&c));
        return;
    }
    // Set before the call, so that a set-up that leads back here does not run again.
    c.setUp_ = true;
    EngineCall call(*this);
    c.OnSetUp();
    // Set-up may have deactivated the object or disabled the component.
    if (c.enabled_ && c.gameObject().activeInHierarchy()) {
        c.OnEnable();
        QueueStart(c);
    }
}

void Scene::CollectOrder(GameObject& go, std::vector<Component*>& out) const {
    for (const auto& c : go.components_) out.push_back(c.get());
    for (const auto& child : go.children_) CollectOrder(*child, out);
}

void Scene::RebuildOrder() const {
    order_.clear();
    for (const auto& root : roots_) CollectOrder(*root, order_);
    for (auto& list : phaseOrder_) list.clear();
    for (Component* c : order_) {
        const TypeInfo::Calls& calls = c->type().calls;
        // Indexed by Phase, so the entries must stay in the order of that enum.
        const bool wanted[] = {calls.fixedStep, calls.frame, calls.lateFrame, calls.gui};
        for (int p = 0; p < static_cast<int>(Phase::Count); ++p)
            if (wanted[p]) phaseOrder_[p].push_back(c);
    }
    orderDirty_ = false;
}

// Fills the list for a type on first request and keeps it, even when empty, until the cache is
// marked dirty. As isA is asked only then, it must always mean the same test for the same type.
const std::vector<Component*>& Scene::ComponentsOfType(std::type_index type,
                                                       bool (*isA)(const Component&)) const {
    if (ofTypeDirty_) {
        ofType_.clear();
        ofTypeDirty_ = false;
    }
    auto [it, added] = ofType_.try_emplace(type);
    if (added) {
        // Its own walk: the frame loop may be walking the phase lists right now.
        std::vector<Component*> all;
        for (const auto& root : roots_) CollectOrder(*root, all);
        for (Component* c : all)
            if (isA(*c)) it->second.push_back(c);
    }
    return it->second;
}

const std::vector<Component*>& Scene::ComponentsInOrder() const {
    if (orderDirty_) RebuildOrder();
    return order_;
}

const std::vector<Component*>& Scene::ComponentsFor(Phase phase) const {
    if (orderDirty_) RebuildOrder();
    return phaseOrder_[static_cast<int>(phase)];
}

void Scene::RunPendingStarts() {
    // Starts may create objects whose components start in this same pass.
    std::vector<Ref<Component>> waiting;
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        // OnStart may append to pendingStart_ and move its storage, so entries are reached by
        // index and the size is read again each round. Components not active and enabled wait for
        // a later pass.
        Component* c = pendingStart_[i].get();
        if (!c || c->started_) continue;
        if (!c->isActiveAndEnabled()) {
            waiting.push_back(pendingStart_[i]);
            continue;
        }
        c->started_ = true;
        c->OnStart();
    }
    pendingStart_ = std::move(waiting);
}

// Takes over the coroutine, so a refused one must be destroyed here. An accepted one runs at once
// up to its first co_await, inside this call.
void Scene::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    if (!owner.gameObject().activeInHierarchy() || tearingDown_) {
        h.destroy();
        return;
    }
    routines_.push_back(RoutineEntry{Ref<Component>(&owner), &owner, h});
    Resume(routines_.back());
}

void Scene::Resume(RoutineEntry& entryRef) {
    // The entry may move while the routine runs (it may start other routines).
    const Routine::Handle h = entryRef.handle;
    h.resume();
    // The handle identifies the entry wherever it has moved to; the reference passed in may be
    // stale by now.
    auto it = std::find_if(routines_.begin(), routines_.end(),
                           [h](const RoutineEntry& e) { return e.handle == h; });
    if (it == routines_.end()) return;
    if (h.done()) {
        // Only marked: ReapRoutines frees the frame later.
        it->cancelled = true;
        return;
    }
    Schedule(*it);
}

// Turns the relative wait into a point on the game clock. Wait(1.0f) at time 12.5 in frame 300
// gives wakeTime 13.5 and wakeFrame 300; RunRoutines demands a later frame too, so even Wait(0)
// skips the current one.
void Scene::Schedule(RoutineEntry& entry) {
    const Routine::Wake& wake = entry.handle.promise().wake;
    entry.wakeFrame = Time::frameCount();
    entry.wakeTime =
        wake.kind == Routine::Wake::Kind::Seconds ? Time::time() + wake.seconds : Time::time();
}

// Marks without freeing, so a routine may stop its own owner's routines while running. The raw key
// is only compared, never followed.
void Scene::StopRoutines(const Component& owner) {
    for (RoutineEntry& r : routines_)
        if (r.ownerKey == &owner) r.cancelled = true;
}

void Scene::AddRepeat(Component& owner, float delay, float period, std::function<void()> fn) {
    if (!owner.gameObject().activeInHierarchy()) return;
    repeats_.push_back(
        RepeatEntry{Ref<Component>(&owner), &owner, Time::time() + delay, period, std::move(fn)});
}

void Scene::CancelRepeats(const Component& owner) {
    for (RepeatEntry& r : repeats_)
        if (r.ownerKey == &owner) r.cancelled = true;
}

void Scene::RunRoutines(bool paused) {
    // Follows the owner, so callers must first check that it is still alive.
    const auto held = [paused](const Ref<Component>& owner) {
        return paused && !owner->type().runsWhilePaused;
    };
    for (std::size_t i = 0; i < repeats_.size(); ++i) {
        if (repeats_[i].cancelled || !repeats_[i].owner) continue;
        if (held(repeats_[i].owner)) continue;
        if (Time::time() < repeats_[i].nextTime) continue;
        if (repeats_[i].period > 0.0f) {
            // Counts from the planned time, not the current one, so calls do not drift: with a
            // period of 0.5, a call due at 2.0 but made at 2.1 is next due at 2.5. A call that is
            // several periods late catches up once per pass.
            repeats_[i].nextTime += repeats_[i].period;
        } else {
            repeats_[i].cancelled = true;
        }
        // The call may add repeats, so it runs on a copy.
        const std::function<void()> fn = repeats_[i].fn;
        fn();
    }
    std::erase_if(repeats_, [](const RepeatEntry& r) { return r.cancelled || !r.owner; });

    // The count is fixed up front, so routines started during this pass wait for the next.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count && i < routines_.size(); ++i) {
        RoutineEntry& r = routines_[i];
        if (r.cancelled || !r.owner) continue;
        if (held(r.owner)) continue;
        if (Time::frameCount() <= r.wakeFrame) continue;
        const Routine::Wake& wake = r.handle.promise().wake;
        bool ready = false;
        switch (wake.kind) {
            case Routine::Wake::Kind::Seconds:
                ready = Time::time() >= r.wakeTime;
                break;
            case Routine::Wake::Kind::Until:
                ready = !wake.ready || wake.ready();
                break;
            default:
                ready = true;
                break;
        }
        // Indexed afresh, because the ready test may have started routines and moved the storage
        // that r refers to.
        if (ready) Resume(routines_[i]);
    }
    ReapRoutines();
}

void Scene::ReapRoutines() {
    // Finished and stopped routines are freed here, never while one of them runs.
    std::vector<Routine::Handle> dead;
    std::erase_if(routines_, [&dead](const RoutineEntry& r) {
        if (!r.cancelled && r.owner) return false;
        dead.push_back(r.handle);
        return true;
    });
    // The entries are already out of the list, since destroying a frame runs the destructors of
    // its locals, which may call back into the scene.
    for (Routine::Handle h : dead) h.destroy();
}

void Scene::FlushDestroyed() {
    if (destroyQueue_.empty()) return;
    EngineCall call(*this);
    // Objects that callbacks destroy during this flush land in the emptied member queue and wait
    // for the next flush.
    std::vector<Ref<GameObject>> queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (Ref<GameObject>& ref : queue) {
        GameObject* go = ref.get();
        if (!go || go->destroyed_) continue;
        go->SetActive(false);
        go->destroyed_ = true;
    }
    // Routines of the destroyed objects were stopped on deactivation; free their frames
    // before the components they belong to.
    ReapRoutines();
    for (Ref<GameObject>& ref : queue) {
        GameObject* go = ref.get();
        // Null for an object queued twice, or one already freed along with a queued ancestor.
        if (!go) continue;
        go->EndLifeRecursive();
        auto& siblings = go->parent_ ? go->parent_->children_ : roots_;
        // Erasing the owning pointer frees the object and its subtree, so go must not be used
        // afterwards.
        std::erase_if(siblings, [go](const auto& p) { return p.get() == go; });
        ofTypeDirty_ = true;  // the next object's end of life may look its types up
    }
    MarkStructureChanged();
}

void Scene::AddService(std::type_index type, std::unique_ptr<SceneService> service) {
    SceneService* raw = service.get();
    services_.emplace(type, std::move(service));
    serviceOrder_.push_back(raw);
    // Lower order() comes first, and services of equal order stay in the order they were added:
    // 10, 0, 10 becomes 0, then the two tens as they came.
    std::stable_sort(
        serviceOrder_.begin(), serviceOrder_.end(),
        [](const SceneService* a, const SceneService* b) { return a->order() < b->order(); });
}
