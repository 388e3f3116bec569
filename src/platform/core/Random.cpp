/*
 * Draws come from one shared generator that starts from a fixed seed. Whole-number ranges redraw
 * the uneven leftovers, while float ranges scale a single draw. A run repeats only if the same
 * calls come in the same order, since every draw moves the shared state on.
 */
#include "platform/core/Random.h"

namespace {
// xoshiro128** seeded through splitmix64: small, fast and the same on every platform.
struct Generator {
    std::uint32_t s[4];

    // Steps a 64-bit counter four times and keeps bits 16 to 47 of each mixed value, so
    // neighbouring seeds give very different states.
    void Seed(std::uint64_t seed) {
        for (int i = 0; i < 4; ++i) {
            seed += 0x9e3779b97f4a7c15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            s[i] = static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
        }
    }
    static std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    std::uint32_t Next() {
        const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
        const std::uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 11);
        return result;
    }
};
Generator& Gen() {
    static Generator g = [] {
        Generator gen;
        gen.Seed(1);
        return gen;
    }();
    return g;
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    Gen().Seed(seed);
}

int Random::Range(int min, int maxExclusive) {
    // An empty range returns before any draw and leaves the sequence where it was.
    if (maxExclusive <= min) return min;
    const std::uint32_t span = static_cast<std::uint32_t>(maxExclusive - min);
    // Rejection keeps every value equally likely.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    // For a span of 6 the limit is 4294967292, a multiple of 6; the four values from there up are
    // drawn again.
    std::uint32_t r;
    do {
        r = Gen().Next();
    } while (r >= limit);
    return min + static_cast<int>(r % span);
}

float Random::Value() {
    // 24 bits fit a float exactly, and 16777215 is their greatest value, so 1 can be reached.
    return (Gen().Next() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

std::array<std::uint32_t, 4> Random::State() {
    const Generator& g = Gen();
    return {g.s[0], g.s[1], g.s[2], g.s[3]};
}

void Random::SetState(const std::array<std::uint32_t, 4>& state) {
    for (int i = 0; i < 4; ++i) Gen().s[i] = state[static_cast<std::size_t>(i)];
}
