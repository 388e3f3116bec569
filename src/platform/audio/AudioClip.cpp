#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <future>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/audio/ClipRecipes.h"

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {}

float AudioClip::length() const {
    return sampleRate_ > 0 ? static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_)
                           : 0.0f;
}

std::vector<std::int16_t> AudioClip::Pcm16() const {
    std::vector<std::int16_t> out(samples_.size());
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        const float v = std::clamp(samples_[i], -1.0f, 1.0f);
        out[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
    }
    return out;
}

namespace {
const clip_recipes::Recipe* FindRecipe(std::string_view name) {
    for (const auto& r : clip_recipes::All())
        if (name == r.name) return &r;
    return nullptr;
}

struct Cache {
    std::mutex mutex;
    // One entry per clip asked for; whoever asks first synthesises it, outside the lock, so
    // a clip being made on one thread does not hold up a different clip on another.
    std::map<std::string, std::shared_future<AudioClipPtr>, std::less<>> clips;
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}
}  // namespace

AudioClipPtr AudioClips::Synthesise(std::string_view name) {
    const clip_recipes::Recipe* recipe = FindRecipe(name);
    if (!recipe) return nullptr;
    // A recipe that cannot make its clip (out of memory, a sample gone wrong) leaves the
    // clip missing: whatever would play it stays silent.
    std::vector<float> samples;
    try {
        samples = recipe->make(static_cast<float>(recipe->sampleRate));
    } catch (const std::exception&) {
        return nullptr;
    }
    if (samples.empty() ||
        !std::all_of(samples.begin(), samples.end(), [](float v) { return std::isfinite(v); }))
        return nullptr;
    return std::make_shared<const AudioClip>(recipe->name, recipe->sampleRate, std::move(samples));
}

AudioClipPtr AudioClips::Get(std::string_view name) {
    if (!FindRecipe(name)) return nullptr;
    Cache& cache = TheCache();
    std::promise<AudioClipPtr> made;
    std::shared_future<AudioClipPtr> clip;
    {
        std::lock_guard lock(cache.mutex);
        auto it = cache.clips.find(name);
        if (it != cache.clips.end()) {
            clip = it->second;
        } else {
            cache.clips.emplace(std::string(name), made.get_future().share());
        }
    }
    if (clip.valid()) return clip.get();
    AudioClipPtr fresh = Synthesise(name);
    made.set_value(fresh);
    return fresh;
}

void AudioClips::Prepare(std::vector<std::string> names) {
    for (const std::string& name : names) Get(name);
}

std::vector<std::string> AudioClips::Names() {
    std::vector<std::string> names;
    for (const auto& r : clip_recipes::All()) names.emplace_back(r.name);
    return names;
}

std::string FieldCodec<AudioClipPtr>::Read(const Json& j, AudioClipPtr& out, LoadContext&) {
    if (j.is_null()) {
        out = nullptr;
        return {};
    }
    if (!j.is_string()) return "expected a clip name such as \"engine_mid\"";
    const std::string name = j.get<std::string>();
    out = AudioClips::Get(name);
    if (out) return {};
    std::string known;
    for (const std::string& n : AudioClips::Names()) known += (known.empty() ? "" : ", ") + n;
    return "unknown clip \"" + name + "\" (known: " + known + ")";
}

void FieldCodec<AudioClipPtr>::Write(const AudioClipPtr& value, Json& out) {
    out = value ? Json(value->name()) : Json(nullptr);
}
