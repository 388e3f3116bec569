/*
 * Computes texture pixels from formulas and shrinks them into mip levels. Generate picks a colour
 * function by name and Fill runs it once per texel, turning floats into RGBA bytes; most grain
 * comes from Grain, which layers ValueNoise, which in turn blends Hash values at lattice points.
 * Nothing is kept between calls and seeds are constants, so a name gives the same picture each
 * time. MipChain works on the finished bytes of an image.
 */
#include "platform/render/Textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace textures {
namespace {

// Unsigned arithmetic, so the products wrap in a defined way and negative coordinates are accepted
// too. The low 16 bits become one of 65536 steps from 0 to 1, both ends included.
float Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Smooth noise that tiles with period `period` cells, so textures repeat without seams.
float ValueNoise(float x, float y, int period, int seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    // Wraps lattice cells into 0..period-1. The second modulo is for negative cells: with period
    // 16, cell -1 gives -1 + 16 = 15.
    auto at = [&](int cx, int cy) {
        return Hash(((cx % period) + period) % period, ((cy % period) + period) % period, seed);
    };
    // Smoothstep weights: their slope is zero at 0 and 1, so neighbouring cells meet without a
    // visible crease.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

/// Noise of a few octaves in 0..1 at texture coordinates u, v in 0..1.
float Grain(float u, float v, int baseCells, int seed) {
    float sum = 0, weight = 0, amp = 1;
    // Each octave doubles the cells and halves the strength. Passing `cells` as the period too
    // keeps every octave tiling. The weights 1, 0.5, 0.25 and 0.125 add up to 1.875, and dividing
    // by that brings the sum back to 0..1.
    for (int o = 0, cells = baseCells; o < 4; ++o, cells *= 2, amp *= 0.5f) {
        sum += ValueNoise(u * cells, v * cells, cells, seed + o) * amp;
        weight += amp;
    }
    return sum / weight;
}

struct Rgba {
    float r, g, b, a = 1.0f;
};

// Calls fn at texel centres, so a 64-texel side starts at u = 0.5 / 64 and never reaches 0 or 1.
// Channels are clamped before rounding, because a colour function may go past 1.
template <class Fn>
void Fill(TextureImage& out, int size, Fn fn) {
    out.width = out.height = size;
    out.rgba.resize(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Rgba c = fn((x + 0.5f) / size, (y + 0.5f) / size);
            std::uint8_t* px = &out.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            const float ch[4] = {c.r, c.g, c.b, c.a};
            for (int i = 0; i < 4; ++i)
                px[i] = static_cast<std::uint8_t>(std::clamp(ch[i], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
}

}  // namespace

// An unknown name returns false and leaves `out` untouched.
bool Generate(std::string_view name, TextureImage& out) {
    if (name == "asphalt") {
        // u runs across the road: white edge lines near both sides and a centre line
        // dashed along v (one dash per repeat).
        Fill(out, 256, [](float u, float v) {
            // u * 256 is x + 0.5 here, so the cast gives back the texel's column and Hash adds
            // separate noise to each texel. The 256 has to match the size given to Fill.
            const float g =
                0.20f + 0.10f * Grain(u, v, 16, 1) + 0.05f * Hash(int(u * 256), int(v * 256), 7);
            const bool edge = (u > 0.03f && u < 0.055f) || (u > 0.945f && u < 0.97f);
            const bool dash = std::abs(u - 0.5f) < 0.012f && v < 0.5f;
            if (edge || dash) return Rgba{0.88f, 0.88f, 0.85f};
            return Rgba{g, g, g * 1.02f};
        });
        return true;
    }
    if (name == "kerb") {
        Fill(out, 64, [](float u, float v) {
            const float n = 0.06f * Grain(u, v, 4, 2);
            return v < 0.5f ? Rgba{0.80f - n, 0.10f, 0.10f} : Rgba{0.95f - n, 0.95f - n, 0.93f - n};
        });
        return true;
    }
    if (name == "grass") {
        Fill(out, 256, [](float u, float v) {
            const float n = Grain(u, v, 8, 3), fine = Hash(int(u * 256), int(v * 256), 9);
            return Rgba{0.17f + 0.10f * n, 0.38f + 0.16f * n + 0.06f * fine, 0.12f + 0.05f * n};
        });
        return true;
    }
    if (name == "concrete") {
        Fill(out, 256, [](float u, float v) {
            const float g =
                0.55f + 0.14f * Grain(u, v, 8, 4) + 0.04f * Hash(int(u * 256), int(v * 256), 5);
            return Rgba{g, g, g * 0.98f};
        });
        return true;
    }
    if (name == "checker") {
        Fill(out, 64, [](float u, float v) {
            // Eight squares each way, 8 texels wide. The even count lets the pattern continue
            // across a repeat.
            const bool white = ((int(u * 8) + int(v * 8)) & 1) == 0;
            const float g = white ? 0.95f : 0.08f;
            return Rgba{g, g, g};
        });
        return true;
    }
    if (name == "particle") {
        Fill(out, 64, [](float u, float v) {
            const float dx = u * 2 - 1, dy = v * 2 - 1;
            // Without the limit of 1, the squared falloff would rise again outside the circle:
            // near a corner r2 is almost 2, and (1 - 2)² is 1.
            const float r2 = std::min(1.0f, dx * dx + dy * dy);
            const float a = (1 - r2) * (1 - r2);
            return Rgba{1, 1, 1, a};
        });
        return true;
    }
    return false;
}

std::vector<TextureImage> MipChain(const TextureImage& image, bool repeat) {
    std::vector<TextureImage> levels;
    const TextureImage* from = &image;
    // A 256×256 image gives eight levels, 128 down to 1; a 1×1 image gives an empty list.
    while (from->width > 1 || from->height > 1) {
        const int fw = from->width, fh = from->height;
        TextureImage next;
        next.width = std::max(fw / 2, 1);
        next.height = std::max(fh / 2, 1);
        next.rgba.resize(static_cast<std::size_t>(next.width) * next.height * 4);
        auto texel = [&](int x, int y, int c) {
            if (repeat) {
                x = ((x % fw) + fw) % fw;
                y = ((y % fh) + fh) % fh;
            } else {
                x = std::clamp(x, 0, fw - 1);
                y = std::clamp(y, 0, fh - 1);
            }
            return static_cast<float>(from->rgba[(static_cast<std::size_t>(y) * fw + x) * 4 + c]);
        };
        constexpr float kWeights[4] = {1, 3, 3, 1};
        // A side already one texel long is not halved: it is averaged over itself.
        const int sx = fw > 1 ? 2 : 1, sy = fh > 1 ? 2 : 1;
        for (int y = 0; y < next.height; ++y)
            for (int x = 0; x < next.width; ++x)
                for (int c = 0; c < 4; ++c) {
                    float sum = 0, weight = 0;
                    for (int j = 0; j < 4; ++j)
                        for (int i = 0; i < 4; ++i) {
                            const float w = (sx > 1 ? kWeights[i] : 1) * (sy > 1 ? kWeights[j] : 1);
                            // The four samples straddle the two texels being merged: x = 0 reads
                            // -1, 0, 1, 2 and x = 1 reads 1, 2, 3, 4. texel() brings those outside
                            // the image back in.
                            const int tx = sx > 1 ? 2 * x - 1 + i : x;
                            const int ty = sy > 1 ? 2 * y - 1 + j : y;
                            sum += w * texel(tx, ty, c);
                            weight += w;
                        }
                    next.rgba[(static_cast<std::size_t>(y) * next.width + x) * 4 + c] =
                        static_cast<std::uint8_t>(std::clamp(sum / weight + 0.5f, 0.0f, 255.0f));
                }
        levels.push_back(std::move(next));
        // push_back may move the earlier levels to new memory, so `from` has to be set again
        // before the next round reads it.
        from = &levels.back();
    }
    return levels;
}

}  // namespace textures
