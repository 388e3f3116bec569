#pragma once
// A silent mixer for a test's engine: its sources play, stop and keep their pitch and
// volume as they would with a sound device, and nothing is heard.

#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSystem.h"

struct SilentAudio {
    explicit SilentAudio(Engine& engine) : system(engine, std::make_shared<SilentBackend>()) {}
    AudioSystem system;
};
