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

/// The smaller copies of an image a texture is drawn with from afar, halving down to one
/// texel (the image itself not included). Each texel is a tent-weighted average of the
/// 4×4 texels round it (weights 1, 3, 3, 1 each way), so a fine high-contrast pattern
/// such as the start line's checker fades to grey over a few levels instead of keeping
/// full contrast until it vanishes at once, which is what makes it shimmer. `repeat`:
/// the texture tiles, so the average wraps round the edges (else they are clamped).
/// Sides must be powers of two.
std::vector<TextureImage> MipChain(const TextureImage& image, bool repeat);
}  // namespace textures
