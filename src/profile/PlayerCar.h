#pragma once
// The player car's object name, as the profile stores it. Every component that looks for
// the player car (the touch controls, the chase camera, the report) asks here.
//
// A profile that has not been seeded yet (a track started straight from the command line)
// drives the car a fresh profile starts with, rather than finding no car and leaving the
// controls dead. A stored name is taken as it stands.

#include <string>

#include "platform/store/SettingsStore.h"
#include "profile/ProfileKeys.h"

namespace profile {

inline std::string PlayerCarName() {
    if (!SettingsStore::HasKey(Araba.name)) return Araba.seed;
    return SettingsStore::GetString(Araba.name);
}

}  // namespace profile
