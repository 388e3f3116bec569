#pragma once
// Textures generated in code, so the game needs no image files.

#include <cstdint>
#include <string_view>
#include <vector>

struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< rows from the bottom up (v = 0 first)
};

namespace textures {
/// "asphalt" (grey grain, white edge lines and a dashed centre line along v), "kerb"
/// (red and white bands along v), "grass", "concrete", "checker", "particle" (a soft
/// round spot). False for an unknown name.
bool Generate(std::string_view name, TextureImage& out);
}  // namespace textures
