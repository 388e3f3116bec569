/*
 * Switches car parts between variants purely by comparing object names with an option name.
 * ShowFittedVariant picks the name from the profile, checks that some object carries it, and hands
 * the showing and hiding to ShowVariant. SeedPartKeys fills in missing keys and leaves stored
 * choices alone.
 */
#include "garage/FittedVariants.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "profile/ProfileKeys.h"

namespace garage {

void ShowVariant(std::string_view name, const std::vector<GameObject*>& objects) {
    // An empty name would make n - 1 wrap around and the last-character lookup run out of range.
    if (name.empty()) return;
    const std::size_t n = name.size();
    const std::string_view stem = name.substr(0, n - 1);
    for (GameObject* go : objects) {
        if (!go) continue;
        const std::string_view own = go->name;
        if (own.size() < n) continue;
        if (own.substr(0, n) == name) go->SetActive(true);
        // For "Teker2" the stem is "Teker": "Teker1SolOn" is hidden and "Teker2SolOn" stays shown.
        // Only one character tells variants apart, so "Teker12" would count as "Teker1".
        if (own.substr(0, n - 1) == stem && own[n - 1] != name[n - 1]) go->SetActive(false);
    }
}

void ShowFittedVariant(const profile::StringKey& key, const std::vector<GameObject*>& objects) {
    // An engine without a store keeps no keys, even just seeded: it shows what a fresh
    // profile would, as the player-car lookup does, rather than every car at once.
    const std::string fitted =
        SettingsStore::HasKey(key.name) ? SettingsStore::GetString(key.name) : key.seed;
    if (fitted.empty()) return;
    const std::string_view stem = std::string_view(fitted).substr(0, fitted.size() - 1);
    bool carried = false;
    bool kindPresent = false;
    for (const GameObject* go : objects) {
        if (!go) continue;
        if (go->name.starts_with(fitted)) carried = true;
        if (go->name.size() >= fitted.size() && go->name.starts_with(stem)) kindPresent = true;
    }
    // When no object of the kind is present, ShowVariant finds nothing to change, so no fallback
    // is logged.
    if (carried || !kindPresent) {
        ShowVariant(fitted, objects);
        return;
    }
    const std::string first = std::string(stem) + '1';
    Log::Line(std::string("Garage: no object is named \"") + fitted + "\" (" + key.name +
              "); showing \"" + first + "\"");
    ShowVariant(first, objects);
}

void SeedPartKeys() {
    for (const profile::StringKey& k : {profile::Tekerlek, profile::Spoiler, profile::Araba})
        if (!SettingsStore::HasKey(k.name)) SettingsStore::SetString(k.name, k.seed);
}

}  // namespace garage
