#pragma once
// The player's settings store: int, float and string values by key that survive restarts.
// Reads are served from memory at once; the sets of a frame reach the disk together at the
// end of that frame, so a killed game loses at most the frame it was in.
//
// A key has one type. Reading it as another type gives the missing-key result (0, 0.0f or
// ""); setting it as another type replaces it. The calls go to the store of the engine
// calling the game's code now; where that engine runs without a store (or outside any
// engine call) every key reads as missing and sets are dropped.

#include <string>
#include <string_view>

class SettingsStore {
public:
    static bool HasKey(std::string_view name);
    static int GetInt(std::string_view name);
    static float GetFloat(std::string_view name);
    static std::string GetString(std::string_view name);
    /// Each creates the key if it is missing.
    static void SetInt(std::string_view name, int value);
    static void SetFloat(std::string_view name, float value);
    static void SetString(std::string_view name, std::string_view value);
};
