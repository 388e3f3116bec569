/*
 * Makes sound clips from named recipes and shares them. AudioClips::Get caches one AudioClip per
 * name that holds a function in place of samples; the first call to samples(), direct or through
 * Pcm16 or Prepare, runs it. Two guards are involved: the cache mutex covers only the map, while
 * each clip's once_flag covers its synthesis, so a slow recipe does not hold up lookups.
 * FieldCodec stores a clip as its name and resolves it through Get.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/audio/ClipRecipes.h"

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int sampleRate, std::function<std::vector<float>()> make)
    : name_(std::move(name)), sampleRate_(sampleRate), make_(std::move(make)) {}

// A `frames` of 0 means the length is unknown, and frames() then has to make the samples.
AudioClip::AudioClip(std::string name, int sampleRate, std::function<std::vector<float>()> make,
                     std::size_t frames)
    : name_(std::move(name)), sampleRate_(sampleRate), make_(std::move(make)), known_(frames) {}

const std::vector<float>& AudioClip::samples() const {
    // The mutable members are written only in here, so callers may read the samples without a lock
    // once call_once returns. If make_ throws, the flag stays unset and a later call tries again.
    std::call_once(made_, [this] {
        if (!make_) return;
        std::vector<float> made = make_();
        make_ = nullptr;
        // One NaN or infinity discards the whole clip, leaving samples_ empty.
        if (std::all_of(made.begin(), made.end(), [](float v) { return std::isfinite(v); }))
            samples_ = std::move(made);
        // Whatever counted on the known length keeps it, in silence if need be.
        if (known_ && samples_.size() != known_) samples_.assign(known_, 0.0f);
    });
    return samples_;
}

float AudioClip::length() const {
    // With a known length this does not trigger synthesis. 22050 frames at 44100 Hz give 0.5 s; a
    // rate of 0 gives 0.
    return sampleRate_ > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate_) : 0.0f;
}

std::vector<std::int16_t> AudioClip::Pcm16() const {
    const std::vector<float>& made = samples();
    std::vector<std::int16_t> out(made.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        // Clamping first keeps the scaled value in range: 1.2 would become 39320, beyond the
        // 16-bit maximum of 32767.
        const float v = std::clamp(made[i], -1.0f, 1.0f);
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
    // One clip per name asked for, its samples made when first needed.
    std::map<std::string, AudioClipPtr, std::less<>> clips;
};
Cache& TheCache() {
    // A function-local static is created on first use, and C++ makes that initialisation
    // thread-safe.
    static Cache cache;
    return cache;
}

/// The recipe's samples, or none when it cannot make them (out of memory, a sample gone
/// wrong): whatever would play the clip stays silent.
std::vector<float> Make(const clip_recipes::Recipe& recipe) {
    try {
        return recipe.make(static_cast<float>(recipe.sampleRate));
    } catch (const std::exception&) {
        return {};
    }
}
}  // namespace

AudioClipPtr AudioClips::Synthesise(std::string_view name) {
    const clip_recipes::Recipe* recipe = FindRecipe(name);
    if (!recipe) return nullptr;
    std::vector<float> samples = Make(*recipe);
    // Failure is reported as null here, whereas a clip from Get turns it into silence.
    if (samples.empty() ||
        !std::all_of(samples.begin(), samples.end(), [](float v) { return std::isfinite(v); }))
        return nullptr;
    return std::make_shared<const AudioClip>(recipe->name, recipe->sampleRate, std::move(samples));
}

AudioClipPtr AudioClips::Get(std::string_view name) {
    const clip_recipes::Recipe* recipe = FindRecipe(name);
    if (!recipe) return nullptr;
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    // std::less<> on the map allows a lookup by string_view without building a string.
    auto it = cache.clips.find(name);
    if (it != cache.clips.end()) return it->second;
    // Only the recipe's address is captured, so the recipe must outlive the clip. The length comes
    // from the recipe's duration and rate, without running it.
    auto clip = std::make_shared<const AudioClip>(
        recipe->name, recipe->sampleRate,
        std::function<std::vector<float>()>([recipe] { return Make(*recipe); }),
        clip_recipes::Frames(recipe->seconds, static_cast<float>(recipe->sampleRate)));
    cache.clips.emplace(std::string(name), clip);
    return clip;
}

void AudioClips::Prepare(std::vector<std::string> names) {
    // Unknown names are skipped. Get has released the cache lock by the time samples() does the
    // slow work.
    for (const std::string& name : names)
        if (AudioClipPtr clip = Get(name)) clip->samples();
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
    // For an unknown name this has already set `out` to null when the error is returned.
    out = AudioClips::Get(name);
    if (out) return {};
    std::string known;
    for (const std::string& n : AudioClips::Names()) known += (known.empty() ? "" : ", ") + n;
    return "unknown clip \"" + name + "\" (known: " + known + ")";
}

void FieldCodec<AudioClipPtr>::Write(const AudioClipPtr& value, Json& out) {
    out = value ? Json(value->name()) : Json(nullptr);
}
