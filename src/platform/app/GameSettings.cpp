#include "platform/app/GameSettings.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/scene/JsonFile.h"

namespace {

/// Copies a string member if present; the error names its place in the file.
std::string ReadString(const Json& parent, const char* key, const std::string& where,
                       std::string& out) {
    const auto it = parent.find(key);
    if (it == parent.end()) return {};
    if (!it->is_string()) return where + key + ": expected a string";
    out = it->get<std::string>();
    return {};
}

}  // namespace

Result<GameSettings> ReadGameSettings(const std::string& path, bool mustExist) {
    GameSettings settings;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        if (mustExist) return Error{"--config: no file " + path};
        return settings;
    }
    Result<Json> file = ReadJsonFile(path);
    if (!file) return Error{file.error()};
    const Json& root = *file;
    const std::string name = std::filesystem::path(path).filename().string() + ": ";
    if (!root.is_object()) return Error{name + "expected an object"};
    std::string err = ReadString(root, "connectivityCheckUrl", name, settings.connectivityCheckUrl);
    if (!err.empty()) return Error{err};
    if (const auto ads = root.find("ads"); ads != root.end()) {
        if (!ads->is_object()) return Error{name + "ads: expected an object"};
        if (!(err = ReadString(*ads, "provider", name + "ads.", settings.adProvider)).empty())
            return Error{err};
        if (settings.adProvider != "none" && settings.adProvider != "filled")
            return Error{name + "ads.provider: expected \"none\" or \"filled\", not \"" +
                         settings.adProvider + "\""};
        if (const auto units = ads->find("units"); units != ads->end()) {
            if (!units->is_object()) return Error{name + "ads.units: expected an object"};
            const std::string where = name + "ads.units.";
            for (const auto& [key, member] :
                 {std::pair{"returnInterstitial", &GameSettings::returnInterstitialUnit},
                  std::pair{"exitInterstitial", &GameSettings::exitInterstitialUnit},
                  std::pair{"rewardedVideo", &GameSettings::rewardedVideoUnit},
                  std::pair{"banner", &GameSettings::bannerUnit}})
                if (!(err = ReadString(*units, key, where, settings.*member)).empty())
                    return Error{err};
        }
    }
    return settings;
}
