#pragma once
// The table of clip recipes behind AudioClips.

#include <vector>

namespace clip_recipes {

struct Recipe {
    const char* name;
    int sampleRate;  ///< Hz
    std::vector<float> (*make)(float sampleRate);
};

/// Every recipe, in the order AudioClips::Names() lists them.
const std::vector<Recipe>& All();

}  // namespace clip_recipes
