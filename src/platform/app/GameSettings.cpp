/*
 * Turns the JSON settings file into a GameSettings that starts out holding its defaults.
 * ReadGameSettings checks the root, then hands the sections to ReadAds and ReadConnectivity, which
 * lean on the small typed readers. Those readers return an empty string for success and a message
 * otherwise; the first message ends the read and becomes the Error, so partly read settings are
 * not returned. The place prefix grows on the way down, giving messages such as "settings.json:
 * ads.units.banner.fill: expected true or false".
 */
#include "platform/app/GameSettings.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/scene/JsonFile.h"

namespace {

/// Copies a string member if present; the error names its place in the file.
std::string ReadString(const Json& parent, const char* key, const std::string& where,
                       std::string& out) {
    const auto it = parent.find(key);
    // A missing member counts as success and leaves `out` alone, which is how the defaults
    // survive.
    if (it == parent.end()) return {};
    if (!it->is_string()) return where + key + ": expected a string";
    out = it->get<std::string>();
    return {};
}

std::string ReadBool(const Json& parent, const char* key, const std::string& where, bool& out) {
    const auto it = parent.find(key);
    if (it == parent.end()) return {};
    if (!it->is_boolean()) return where + key + ": expected true or false";
    out = it->get<bool>();
    return {};
}

/// A number of seconds, not negative.
std::string ReadSeconds(const Json& parent, const char* key, const std::string& where, float& out) {
    const auto it = parent.find(key);
    if (it == parent.end()) return {};
    // The type test has to come first, because get<double>() throws on a value that is not a
    // number. 0 passes, -0.5 does not.
    if (!it->is_number() || it->get<double>() < 0.0)
        return where + key + ": expected a number of seconds, not negative";
    out = it->get<float>();
    return {};
}

/// A unit: its identifier, or an object with the identifier and the scripted behaviour.
std::string ReadUnit(const Json& unit, const std::string& where, std::string& id,
                     AdUnitBehaviour& behaviour) {
    // The short form sets the identifier only; `behaviour` keeps its defaults.
    if (unit.is_string()) {
        id = unit.get<std::string>();
        return {};
    }
    if (!unit.is_object()) return where + ": expected a unit identifier or an object";
    const std::string in = where + ".";
    std::string err;
    // `id` refers to the settings field itself, so an object without "id" keeps the default
    // identifier.
    if (!(err = ReadString(unit, "id", in, id)).empty()) return err;
    if (!(err = ReadBool(unit, "fill", in, behaviour.fill)).empty()) return err;
    if (!(err = ReadSeconds(unit, "latencySeconds", in, behaviour.latencySeconds)).empty())
        return err;
    if (!(err = ReadString(unit, "failure", in, behaviour.failure)).empty()) return err;
    if (!(err = ReadSeconds(unit, "showSeconds", in, behaviour.showSeconds)).empty()) return err;
    if (!(err = ReadSeconds(unit, "closableSeconds", in, behaviour.closableSeconds)).empty())
        return err;
    if (!(err = ReadBool(unit, "reward", in, behaviour.reward)).empty()) return err;
    return ReadBool(unit, "rewardOffMainThread", in, behaviour.rewardOffMainThread);
}

std::string ReadAds(const Json& ads, const std::string& name, GameSettings& settings) {
    if (!ads.is_object()) return name + "ads: expected an object";
    std::string err = ReadString(ads, "provider", name + "ads.", settings.adProvider);
    if (!err.empty()) return err;
    const std::string& p = settings.adProvider;
    // Checked after the read, so the default passes through here too. The match is exact: "House"
    // or an empty string is an error.
    if (p != "house" && p != "scripted" && p != "none" && p != "filled")
        return name +
               "ads.provider: expected \"house\", \"scripted\", \"none\" or \"filled\", not \"" +
               p + "\"";
    const auto units = ads.find("units");
    // An absent or empty "units" earns a note instead of an error. The is_object() test matters
    // because empty() is also true for [] and null, which must reach the error below.
    if (units == ads.end() || (units->is_object() && units->empty())) {
        settings.notes.push_back(name + "ads.units names no units; the default units serve");
        return {};
    }
    if (!units->is_object()) return name + "ads.units: expected an object";
    // Pairs each JSON key with the string field it fills. A key in the file that is not in this
    // table is ignored without a message.
    for (const auto& [key, member] :
         {std::pair{"returnInterstitial", &GameSettings::returnInterstitialUnit},
          std::pair{"exitInterstitial", &GameSettings::exitInterstitialUnit},
          std::pair{"rewardedVideo", &GameSettings::rewardedVideoUnit},
          std::pair{"banner", &GameSettings::bannerUnit}}) {
        const auto it = units->find(key);
        if (it == units->end()) continue;
        // Declared inside the loop so that one unit's behaviour does not carry over to the next.
        AdUnitBehaviour behaviour;
        err = ReadUnit(*it, name + "ads.units." + key, settings.*member, behaviour);
        if (!err.empty()) return err;
        // Only the object form makes an entry; a unit given as a plain string has none under its
        // role.
        if (it->is_object()) settings.scriptedUnits[key] = behaviour;
    }
    return {};
}

std::string ReadConnectivity(const Json& c, const std::string& name, GameSettings& settings) {
    if (!c.is_object()) return name + "connectivity: expected an object";
    const std::string in = name + "connectivity.";
    std::string err = ReadString(c, "address", in, settings.connectivityCheckUrl);
    if (!err.empty()) return err;
    // ReadSeconds accepts 0, but a timeout must be above it, so the stricter test runs first. A
    // missing member passes both and keeps the default.
    if (const auto t = c.find("timeoutSeconds"); t != c.end())
        if (!t->is_number() || t->get<double>() <= 0.0)
            return in + "timeoutSeconds: expected a number of seconds above 0";
    return ReadSeconds(c, "timeoutSeconds", in, settings.connectivityTimeoutSeconds);
}

}  // namespace

Result<GameSettings> ReadGameSettings(const std::string& path, bool mustExist) {
    GameSettings settings;
    std::error_code ec;
    // The error_code overload does not throw. It also returns false when the path cannot be
    // examined, so that case is treated like a missing file.
    if (!std::filesystem::exists(path, ec)) {
        if (mustExist) return Error{"--config: no file " + path};
        return settings;
    }
    Result<Json> file = ReadJsonFile(path);
    if (!file) return Error{file.error()};
    const Json& root = *file;
    const std::string name = std::filesystem::path(path).filename().string() + ": ";
    if (!root.is_object()) return Error{name + "expected an object"};
    // The older spelling of the check address, still read.
    std::string err = ReadString(root, "connectivityCheckUrl", name, settings.connectivityCheckUrl);
    // "connectivity.address" is read later into the same field, so it wins when a file holds both
    // spellings.
    if (!err.empty()) return Error{err};
    if (const auto ads = root.find("ads"); ads != root.end())
        if (!(err = ReadAds(*ads, name, settings)).empty()) return Error{err};
    if (const auto c = root.find("connectivity"); c != root.end())
        if (!(err = ReadConnectivity(*c, name, settings)).empty()) return Error{err};
    return settings;
}
