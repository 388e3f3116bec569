#include "profile/ProfileKeys.h"

#include "platform/store/SettingsStoreSystem.h"

namespace {
// Values given on the command line (--set Yakit=5) take the type the game reads the key as.
[[maybe_unused]] const bool kKeyTypesDeclared = [] {
    for (const profile::KeyInfo& key : profile::kAllKeys) {
        switch (key.type) {
            case profile::KeyType::Int:
                DeclareSettingType(key.name, SettingType::Int);
                break;
            case profile::KeyType::Float:
                DeclareSettingType(key.name, SettingType::Float);
                break;
            case profile::KeyType::String:
                DeclareSettingType(key.name, SettingType::String);
                break;
        }
    }
    return true;
}();
}  // namespace
