#pragma once
// What the two simple car-sound components share: a looping source on a child object of
// the car, heard from the car's place in the world (quieter with distance).

#include "platform/audio/AudioClip.h"

class AudioSource;
class GameObject;

namespace traffic {

/// A new child "audio" of `car` at its origin, playing `clip` in a loop at volume 0.
AudioSource* CreateAudioSource(GameObject& car, const AudioClipPtr& clip);

}  // namespace traffic
