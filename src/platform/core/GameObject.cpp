/*
 * Implements the nodes of the scene tree, where a parent, or the scene for a root, owns each node
 * through a unique_ptr. Activation, reparenting and destruction all pass down the tree, and the
 * scene is told of structural changes and given the components that await set-up or start. The
 * cached active state must be refreshed whenever an object's own flag or its parent changes.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Scene.h"

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root counts as having an active parent.
    UpdateHierarchyActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::UpdateHierarchyActive(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !destroyed_;
    // Descendants depend on this object only through this value, so if it stays the same the whole
    // subtree can be skipped.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    scene_->MarkStructureChanged();
    // Walked by index because OnEnable and OnDisable may add components, and a growing vector
    // would invalidate iterators.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (now) {
            if (!c.setUp_) {
                scene_->QueueSetUp(c);
            } else if (c.enabled_) {
                c.OnEnable();
                if (!c.started_) scene_->QueueStart(c);
            }
        } else {
            // OnDisable goes only to components that were set up and enabled, while routines and
            // repeats are stopped for disabled ones too.
            if (c.setUp_ && c.enabled_) c.OnDisable();
            scene_->StopRoutines(c);
            scene_->CancelRepeats(c);
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        children_[i]->UpdateHierarchyActive(now);
    }
}

GameObject* GameObject::CreateChild(std::string childName) {
    return scene_->CreateObject(std::move(childName), this);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_) {
        if (p == this) return;  // would make a cycle
    }
    // Read before the move, while the old parent still applies.
    const Vec3 worldPos = transform_.position();
    const Quat worldRot = transform_.rotation();
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it =
        std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    assert(it != from.end());
    // Ownership is taken out before the erase, which would otherwise destroy this very object.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    parent_ = newParent;
    auto& to = parent_ ? parent_->children_ : scene_->roots_;
    to.push_back(std::move(self));
    if (worldPositionStays) transform_.SetPositionAndRotation(worldPos, worldRot);
    scene_->MarkStructureChanged();
    UpdateHierarchyActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Follows one child name per segment, and the first child of that name wins: "Body/Wheel" looks
// for Wheel only under the first Body. An empty path gives null.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name == part) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        // The last segment must stop here: npos + 1 wraps to 0, so nothing would be removed and
        // the same name would be sought again one level down.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return current == this ? nullptr : const_cast<GameObject*>(current);
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name : name;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    return Attach(type.create(), &type);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, const TypeInfo* type) {
    assert(type && "component type is not registered (KORAVEN_COMPONENT)");
    Component* raw = c.get();
    raw->owner_ = this;
    raw->type_ = type;
    components_.push_back(std::move(c));
    scene_->MarkStructureChanged();
    // On an inactive object the set-up waits until UpdateHierarchyActive queues it.
    if (activeInHierarchy_) scene_->QueueSetUp(*raw);
    return raw;
}

// Children end before their parent. OnDestroy runs for all of the object's components before
// EndLife is called on the first of them, so the two loops must stay separate.
void GameObject::EndLifeRecursive() {
    for (auto& child : children_) child->EndLifeRecursive();
    for (auto& c : components_) {
        if (c->setUp_) c->OnDestroy();
    }
    for (auto& c : components_) c->EndLife();
    transform_.EndLife();
    EndLife();
}
