#pragma once
// The engine loop and tyre squeal of a computer-driven car: pitch follows its engine speed,
// volume its throttle, and the squeal its tyres' slip. Pitch is not slowed by the time scale.

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class AudioSource;
class ArabaYolTakipQXT;
class AktarmaOrganlari;

class SesKontrol final : public Component {
public:
    AudioClipPtr engine;               ///< engine loop
    AudioClipPtr skid;                 ///< tyre squeal loop
    Ref<AudioSource> engineSource;     ///< created at start
    Ref<AudioSource> skidSource;       ///< created at start
    Ref<ArabaYolTakipQXT> car;         ///< found at start on the same object
    Ref<AktarmaOrganlari> drivetrain;  ///< found at start on the same object

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;
};
