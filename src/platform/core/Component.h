#pragma once
// Base of every behaviour attached to a scene object. A component overrides only
// the calls it needs; the frame loop calls them in a fixed, written order.

#include <functional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class GameObject;
class Transform;
class Scene;
class TypeInfo;
class Collider;
struct Contact;

class Component : public Tracked {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    /// Enabling or disabling calls OnEnable/OnDisable when the object is active.
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active with all its ancestors.
    bool isActiveAndEnabled() const;

    /// First component of type T on the same object.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren() const;

    /// Starts a routine owned by this component; it runs at once up to its first wait and
    /// ends when the component's object is deactivated or destroyed.
    void StartRoutine(Routine routine);
    void StopAllRoutines();
    /// Calls fn after `delay` seconds of game time, then every `period` seconds.
    void Repeat(float delay, float period, std::function<void()> fn);
    /// Stops every Repeat of this component.
    void CancelRepeats();

    // Calls from the engine. See the frame loop for their order.
    virtual void OnSetUp() {}
    virtual void OnStart() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnFixedStep() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnGui() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Contact&) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;

    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool setUp_ = false;
    bool started_ = false;
};
