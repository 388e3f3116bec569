#pragma once
// The player profile: the six settings-store keys that hold all of the player's
// progress, with their store types and the values a fresh profile is seeded with.
// Every subsystem names a key through this table; no key is spelt anywhere else.
//
//     if (store.HasKey(profile::Puan.name)) points = store.GetInt(profile::Puan.name);
//
// A key has one store type, so each key is declared with the kind that reads it.

#include <array>
#include <string_view>

namespace profile {

/// A whole-number key and the value seeding gives it when it is missing.
struct IntKey {
    const char* name;
    int seed;
};
/// A float key.
struct FloatKey {
    const char* name;
    float seed;
};
/// A string key.
struct StringKey {
    const char* name;
    const char* seed;
};

/// Name of the player's current car; equals the car's scene object name in every scene.
inline constexpr StringKey Araba{"Araba", "Araba1"};
/// The player's points, whole points, never taken below 0 by the game's rules.
inline constexpr IntKey Puan{"Puan", 1000};
/// Fuel left in the player car, fuel units (100 fills the gauge; may dip just below 0).
inline constexpr FloatKey Yakit{"Yakit", 200.0f};
/// Paint colour: an index into the paint palette.
inline constexpr IntKey Renk{"Renk", 0};
/// Fitted wheel set: the name prefix of the wheel objects.
inline constexpr StringKey Tekerlek{"Tekerlek", "Teker1"};
/// Fitted spoiler: the name prefix of the spoiler objects.
inline constexpr StringKey Spoiler{"Spoiler", "Spoiler1"};

/// The store type of a key, for code that handles keys generically (reports, tools).
enum class KeyType { Int, Float, String };

struct KeyInfo {
    const char* name;
    KeyType type;
};

/// Every profile key, in the order a fresh profile is seeded.
inline constexpr std::array<KeyInfo, 6> kAllKeys{{
    {Renk.name, KeyType::Int},
    {Puan.name, KeyType::Int},
    {Yakit.name, KeyType::Float},
    {Tekerlek.name, KeyType::String},
    {Spoiler.name, KeyType::String},
    {Araba.name, KeyType::String},
}};

/// The type of a profile key, or false when the name is not one of the six.
inline bool TypeOf(std::string_view name, KeyType& out) {
    for (const KeyInfo& k : kAllKeys)
        if (name == k.name) {
            out = k.type;
            return true;
        }
    return false;
}

}  // namespace profile
