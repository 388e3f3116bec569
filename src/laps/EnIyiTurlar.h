#pragma once
// The best lap of every track and car, kept in a file of its own in the profile folder
// ("laps.json"), apart from the profile's keys:
//
//     {"format": 1, "best": {"Pist1": {"Araba1": 71.84}}}
//
// It is written whole to a temporary file that then replaces the old one, so a crash
// while saving leaves the old times. A file that cannot be read is logged once and
// ignored (the next best lap writes a good one over it).

#include <map>
#include <optional>
#include <string>

#include "platform/core/Result.h"

class Engine;

class EnIyiTurlar {
public:
    /// The file next to the engine's profile, or empty when the profile lives in memory.
    static std::string DosyaYolu(const Engine& engine);

    /// Reads `path`; a missing file is an empty table, a damaged one is logged and empty.
    static EnIyiTurlar Oku(const std::string& path);
    /// Writes the table to `path` through a temporary file in the same folder.
    Result<void> Yaz(const std::string& path) const;

    /// s, the best lap of a car on a track.
    std::optional<float> EnIyi(const std::string& pist, const std::string& araba) const;
    /// Keeps `seconds` when it beats the stored lap (or none is stored); says whether it did.
    bool Kaydet(const std::string& pist, const std::string& araba, float seconds);

private:
    std::map<std::string, std::map<std::string, float>> best_;  ///< track, car, s
};
