/*
 * Keeps the scene's listener list current: each listener joins at set-up and is erased from it on
 * destruction.
 */
#include "platform/audio/AudioListener.h"

#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Scene.h"

KORAVEN_COMPONENT(AudioListener);

void AudioListener::OnSetUp() {
    scene().Service<AudioScene>().listeners.push_back(this);
}

void AudioListener::OnDestroy() {
    if (AudioScene* s = scene().FindService<AudioScene>()) std::erase(s->listeners, this);
}
