#pragma once
// 16-bit PCM WAV files, for writing out (and reading back) what a run sounded like.

#include <string>
#include <vector>

#include "platform/core/Result.h"

struct WavData {
    int sampleRate = 44100;      ///< Hz
    int channels = 2;            ///< interleaved in `samples`
    std::vector<float> samples;  ///< -1..1, interleaved by channel
};

/// Writes the samples as 16-bit PCM; values beyond ±1 are clipped.
Result<void> WriteWav16(const std::string& path, const WavData& wav);
/// Reads a 16-bit PCM WAV file as written by WriteWav16.
Result<WavData> ReadWav16(const std::string& path);
