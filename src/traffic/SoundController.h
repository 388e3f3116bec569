#pragma once
// A plain engine loop and tyre squeal for a car driven by a `CarController` and a
// `Drivetrain`: pitch follows the engine speed, volume the throttle, and the squeal the
// tyres' slip. Pitch is not slowed by the time scale.

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class AudioSource;
class CarController;
class Drivetrain;

class SoundController final : public Component {
public:
    AudioClipPtr engine;            ///< engine loop
    AudioClipPtr skid;              ///< tyre squeal loop
    Ref<AudioSource> engineSource;  ///< created at start
    Ref<AudioSource> skidSource;    ///< created at start
    Ref<CarController> car;         ///< found at start on the same object
    Ref<Drivetrain> drivetrain;     ///< found at start on the same object

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;
};
