/*
 * Keeps track of voices without making any sound. Play and its companions only change a voice's
 * record, and Advance moves the playing ones through their clips by the time it is given. State
 * and Position therefore answer from that clock, and a clip ends only when Advance carries it past
 * its length.
 */
#include <cassert>
#include <cmath>

#include "platform/audio/AudioBackend.h"

struct SilentBackend::Voice {
    AudioClipPtr clip;
    VoiceParams params;
    VoiceState state = VoiceState::Stopped;
    double position = 0.0;  // s into the clip
    bool used = false;
};

SilentBackend::SilentBackend() = default;
SilentBackend::~SilentBackend() = default;

// Ids are one above the slot index, so 0 can mean no voice; a destroyed slot gives null until it
// is reused.
SilentBackend::Voice* SilentBackend::Find(VoiceId voice) {
    if (voice == 0 || voice > voices_.size()) return nullptr;
    Voice& v = voices_[voice - 1];
    return v.used ? &v : nullptr;
}

const SilentBackend::Voice* SilentBackend::Find(VoiceId voice) const {
    return const_cast<SilentBackend*>(this)->Find(voice);
}

VoiceId SilentBackend::CreateVoice() {
    if (!free_.empty()) {
        const VoiceId id = free_.back();
        free_.pop_back();
        voices_[id - 1] = Voice{};
        voices_[id - 1].used = true;
        return id;
    }
    voices_.push_back(Voice{});
    voices_.back().used = true;
    return static_cast<VoiceId>(voices_.size());
}

void SilentBackend::DestroyVoice(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    *v = Voice{};
    free_.push_back(voice);
}

void SilentBackend::Play(VoiceId voice, AudioClipPtr clip, const VoiceParams& params) {
    Voice* v = Find(voice);
    // An unknown id stops a debug build here; with NDEBUG defined the call is ignored.
    assert(v);
    if (!v) return;
    v->clip = std::move(clip);
    v->params = params;
    v->position = 0.0;
    // Playing implies a clip with at least one frame, which Advance relies on when it reads the
    // clip unchecked.
    v->state = v->clip && v->clip->frames() > 0 ? VoiceState::Playing : VoiceState::Stopped;
}

void SilentBackend::Stop(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        v->state = VoiceState::Stopped;
        v->position = 0.0;
    }
}

void SilentBackend::Pause(VoiceId voice) {
    if (Voice* v = Find(voice); v && v->state == VoiceState::Playing) v->state = VoiceState::Paused;
}

void SilentBackend::Resume(VoiceId voice) {
    if (Voice* v = Find(voice); v && v->state == VoiceState::Paused) v->state = VoiceState::Playing;
}

void SilentBackend::Set(VoiceId voice, const VoiceParams& params) {
    if (Voice* v = Find(voice)) v->params = params;
}

VoiceState SilentBackend::State(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->state : VoiceState::Stopped;
}

float SilentBackend::Position(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? static_cast<float>(v->position) : 0.0f;
}

// Points at the voice's own record, so a later Set or Play shows through it; null for an unknown
// id.
const VoiceParams* SilentBackend::Params(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? &v->params : nullptr;
}

void SilentBackend::Advance(float seconds) {
    if (paused_ || seconds <= 0.0f) return;
    for (Voice& v : voices_) {
        if (!v.used || v.state != VoiceState::Playing) continue;
        const double length = v.clip->length();
        // Pitch scales the speed, and a negative one counts as 0, which leaves the voice Playing
        // in place.
        v.position += static_cast<double>(seconds) * std::fmax(v.params.pitch, 0.0f);
        if (v.position < length) continue;
        if (v.params.loop) {
            // The remainder copes with steps longer than a whole loop: in a 2 s clip, 1 s plus a 4
            // s step at pitch 1 gives 5, which wraps to 1.
            v.position = std::fmod(v.position, length);
        } else {
            // A device rewinds a source that ran out, as after Stop().
            v.state = VoiceState::Stopped;
            v.position = 0.0;
        }
    }
}
