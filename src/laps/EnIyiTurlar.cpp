/*
 * Keeps the best lap times in a nested map and moves them to and from a JSON file. Oku accepts a
 * file as a whole or not at all, and Yaz replaces it as a whole. Kaydet changes only the map in
 * memory, so a new best reaches the disk only when Yaz is called afterwards.
 */
#include "laps/EnIyiTurlar.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStoreSystem.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {
constexpr int kFormat = 1;
constexpr const char* kFileName = "laps.json";

// The type is tested first because get<double> throws on a value such as a string.
bool IsLapTime(const Json& j) {
    // Up to a day: beyond that it is no lap time, and a float would not hold it well.
    return j.is_number() && j.get<double>() > 0.0 && j.get<double>() <= 86400.0;
}
}  // namespace

std::string EnIyiTurlar::DosyaYolu(const Engine& engine) {
    const SettingsStoreSystem* store = engine.Get<SettingsStoreSystem>();
    if (!store || !store->isOpen() || store->path().empty()) return {};
    return (fs::path(store->path()).parent_path() / kFileName).string();
}

EnIyiTurlar EnIyiTurlar::Oku(const std::string& path) {
    EnIyiTurlar table;
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec)) return table;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const Json j = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    // Returns a fresh table, so entries read before the damaged one are dropped too.
    auto damaged = [&](const std::string& why) {
        Log::Line(path + ": " + why + "; the best laps in it are ignored");
        return EnIyiTurlar{};
    };
    // Parsing without exceptions yields a discarded value for malformed text, which is caught
    // here.
    if (j.is_discarded() || !j.is_object()) return damaged("not a best-lap file");
    // The contains test must come first: operator[] on a const Json requires the key to exist.
    if (!j.contains("format") || j["format"] != kFormat) return damaged("unknown format");
    if (!j.contains("best") || !j["best"].is_object()) return damaged("no \"best\" table");
    for (const auto& [track, cars] : j["best"].items()) {
        if (!cars.is_object()) return damaged("\"" + track + "\" is not a table of cars");
        for (const auto& [car, seconds] : cars.items()) {
            if (!IsLapTime(seconds))
                return damaged("\"" + track + "/" + car + "\" is not a lap time");
            table.best_[track][car] = seconds.get<float>();
        }
    }
    return table;
}

Result<void> EnIyiTurlar::Yaz(const std::string& path) const {
    // Starts as an object so that an empty table is written as {} and not as null, which Oku would
    // reject.
    Json best = Json::object();
    for (const auto& [track, cars] : best_)
        for (const auto& [car, seconds] : cars) best[track][car] = seconds;
    const std::string text = Json{{"format", kFormat}, {"best", best}}.dump(2) + "\n";
    const std::string temporary = path + ".tmp";
    {
        // The inner block closes the file before the rename, as some platforms refuse to rename an
        // open file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing before the test brings out write errors that would otherwise still sit in the
        // buffer.
        out.flush();
        if (!out) return Error{temporary + ": cannot write the best laps"};
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return Error{path + ": cannot save the best laps"};
    }
    return {};
}

std::optional<float> EnIyiTurlar::EnIyi(const std::string& pist, const std::string& araba) const {
    const auto track = best_.find(pist);
    if (track == best_.end()) return std::nullopt;
    const auto car = track->second.find(araba);
    if (car == track->second.end()) return std::nullopt;
    return car->second;
}

bool EnIyiTurlar::Kaydet(const std::string& pist, const std::string& araba, float seconds) {
    // Written as a negated comparison so that NaN is refused as well as zero and negative times.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) return false;
    const std::optional<float> old = EnIyi(pist, araba);
    // An equal time is no improvement: a second 71.84 leaves the table alone and returns false.
    if (old && *old <= seconds) return false;
    best_[pist][araba] = seconds;
    return true;
}
