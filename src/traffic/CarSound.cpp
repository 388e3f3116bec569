#include "traffic/CarSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace traffic {

AudioSource* CreateAudioSource(GameObject& car, const AudioClipPtr& clip) {
    GameObject* holder = car.CreateChild("audio");
    holder->transform().SetLocalPosition(Vec3(0.0f));
    holder->transform().SetLocalRotation(Quat(1, 0, 0, 0));
    AudioSource* source = holder->AddComponent<AudioSource>();
    source->clip = clip;
    source->loop = true;
    source->volume = 0.0f;
    // Placed at the car: full loudness within a few metres, fading out over a street or two.
    source->spatialBlend = 1.0f;
    source->minDistance = 6.0f;
    source->maxDistance = 120.0f;
    source->Play();
    return source;
}

}  // namespace traffic
