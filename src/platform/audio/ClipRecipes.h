#pragma once
// The table of clip recipes behind AudioClips.

#include <cstddef>
#include <vector>

namespace clip_recipes {

struct Recipe {
    const char* name;
    int sampleRate;  ///< Hz
    std::vector<float> (*make)(float sampleRate);
    /// How long the clip it makes is, known beforehand: a run that plays no sound (a
    /// silent device only counts time through a clip) never has to make its samples.
    float seconds;
};

/// Frames in `seconds` of sound at `sampleRate`, rounded as every recipe rounds them.
std::size_t Frames(float seconds, float sampleRate);

/// Every recipe, in the order AudioClips::Names() lists them.
const std::vector<Recipe>& All();

}  // namespace clip_recipes
