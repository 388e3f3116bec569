#pragma once
// Uniform random numbers from one seeded generator, so a seeded run repeats.

#include <array>
#include <cstdint>

class Random {
public:
    static void Seed(std::uint64_t seed);
    /// Whole number in min..maxExclusive-1; min when the range is empty.
    static int Range(int min, int maxExclusive);
    /// Number in min..max (both ends included).
    static float Range(float min, float max);
    /// Number in 0..1.
    static float Value();
    /// The generator's whole state, so a recorded drive can go on from where it started.
    static std::array<std::uint32_t, 4> State();
    static void SetState(const std::array<std::uint32_t, 4>& state);
};
