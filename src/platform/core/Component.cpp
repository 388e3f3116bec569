/*
 * Passes a component's requests on to its owner and the owner's scene, so the owner must be set
 * before these calls.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

Transform& Component::transform() const {
    return owner_->transform();
}

Scene& Component::scene() const {
    return owner_->scene();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before set-up or under an inactive object only the flag changes; GameObject reads it on
    // activation.
    if (!setUp_ || !owner_->activeInHierarchy()) return;
    if (enabled) {
        OnEnable();
        // Covers a component that was disabled until now and so has not had its OnStart.
        if (!started_) owner_->scene().QueueStart(*this);
    } else {
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && setUp_ && owner_->activeInHierarchy();
}

void Component::StartRoutine(Routine routine) {
    owner_->scene().StartRoutine(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    owner_->scene().StopRoutines(*this);
}

void Component::Repeat(float delay, float period, std::function<void()> fn) {
    owner_->scene().AddRepeat(*this, delay, period, std::move(fn));
}

void Component::CancelRepeats() {
    owner_->scene().CancelRepeats(*this);
}
