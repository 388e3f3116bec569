#pragma once
// The player car's object name, as the profile stores it. A profile that has not been
// seeded yet (a track started straight from the command line) drives the car a fresh
// profile starts with, rather than finding no car and leaving the controls dead.

#include <string>

#include "platform/store/SettingsStore.h"
#include "profile/ProfileKeys.h"

namespace controls {

inline std::string PlayerCarName() {
    if (!SettingsStore::HasKey(profile::Araba.name)) return profile::Araba.seed;
    return SettingsStore::GetString(profile::Araba.name);
}

}  // namespace controls
