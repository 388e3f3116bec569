/*
 * Turns a ReplayDrive into text and back, and computes the marks that tie it to a game version and
 * its content. WriteReplay builds the header with ClockJson and ProfileJson, then adds the input
 * lines and the frame times. ReadReplay loads the bytes and hands them to ParseReplay, where
 * ReadClock and ReadProfile mirror those two writers, so a key changed on one side must change on
 * the other. ParseReplay checks the form of a file but does not compare its version or content
 * hash with the current ones.
 */
#include "platform/replay/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {
// Written as the header's first value and compared for equality on reading, so raising it makes
// earlier files unreadable.
constexpr int kFormat = 1;
constexpr std::size_t kMaxReplayBytes = 64 * 1024 * 1024;

/// FNV-1a, 64 bits: the same on every platform.
struct Hash {
    std::uint64_t value = 0xcbf29ce484222325ull;
    void Add(std::string_view bytes) {
        // The unsigned type matters: a signed char of 0x80 or more would be sign-extended and flip
        // the upper bits of the value. Successive calls continue one stream, so adding "ab" then
        // "c" equals adding "abc".
        for (unsigned char c : bytes) {
            value ^= c;
            value *= 0x100000001b3ull;
        }
    }
    std::string Hex() const {
        // 16 digits and the closing zero; the padding keeps the text the same length for small
        // values.
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(value));
        return buf;
    }
};

// Binary mode keeps line endings as they are on disk, so the hash sees the exact bytes. A file
// that cannot be opened reads as an empty string, without an error.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A number that fits a float (a larger one would not convert).
bool IsFloat(const Json& j) {
    return j.is_number() && std::fabs(j.get<double>()) <= 3.0e38;
}

// inFixedStep is not stored: the state belongs between frames, and ReadClock sets it to false.
Json ClockJson(const Engine::ClockState& s) {
    const Clock& c = s.clock;
    return {{"deltaTime", c.deltaTime},           {"unscaledDeltaTime", c.unscaledDeltaTime},
            {"fixedDeltaTime", c.fixedDeltaTime}, {"time", c.time},
            {"unscaledTime", c.unscaledTime},     {"fixedTime", c.fixedTime},
            {"timeScale", c.timeScale},           {"frameCount", c.frameCount},
            {"accumulator", s.accumulator},       {"gameClock", s.gameClock},
            {"unscaledClock", s.unscaledClock}};
}

// All keys are checked before the first assignment, so a missing or mistyped one leaves `s` as it
// was. The range check at the end comes after the assignments, so there false can go with a filled
// `s`.
bool ReadClock(const Json& j, Engine::ClockState& s) {
    if (!j.is_object()) return false;
    // contains() has to come before j[key], since reading a missing key of a const object is
    // undefined in this library.
    for (const char* key :
         {"deltaTime", "unscaledDeltaTime", "fixedDeltaTime", "time", "unscaledTime", "fixedTime",
          "timeScale", "accumulator", "gameClock", "unscaledClock"})
        if (!j.contains(key) || !IsFloat(j[key])) return false;
    if (!j.contains("frameCount") || !j["frameCount"].is_number_integer()) return false;
    Clock& c = s.clock;
    c.deltaTime = j["deltaTime"].get<float>();
    c.unscaledDeltaTime = j["unscaledDeltaTime"].get<float>();
    c.fixedDeltaTime = j["fixedDeltaTime"].get<float>();
    c.time = j["time"].get<float>();
    c.unscaledTime = j["unscaledTime"].get<float>();
    c.fixedTime = j["fixedTime"].get<float>();
    c.timeScale = j["timeScale"].get<float>();
    c.frameCount = j["frameCount"].get<std::int64_t>();
    c.inFixedStep = false;
    s.accumulator = j["accumulator"].get<double>();
    s.gameClock = j["gameClock"].get<double>();
    s.unscaledClock = j["unscaledClock"].get<double>();
    // Tested on the converted float, so a step like 1e-50, which turns into 0 as a float, is
    // refused as well.
    return c.fixedDeltaTime > 0.0f && c.frameCount >= 0;
}

Json ProfileJson(const std::vector<std::pair<std::string, SettingValue>>& profile) {
    // Starts as an array and not as null, so an empty profile is written as [] and passes
    // ReadProfile's array check.
    Json list = Json::array();
    for (const auto& [key, value] : profile) {
        // Each value becomes a triple such as ["k", "int", 3]. The type name lets ReadProfile
        // restore the same alternative of SettingValue.
        if (const int* i = std::get_if<int>(&value)) list.push_back({key, "int", *i});
        if (const float* f = std::get_if<float>(&value)) list.push_back({key, "float", *f});
        if (const std::string* s = std::get_if<std::string>(&value))
            list.push_back({key, "string", *s});
    }
    return list;
}

// Entries are appended in file order, and those before a bad one stay in `out` when this returns
// false. A "float" may be written as a whole number, but an "int" may not have a fraction.
bool ReadProfile(const Json& j, std::vector<std::pair<std::string, SettingValue>>& out) {
    if (!j.is_array()) return false;
    for (const Json& e : j) {
        if (!e.is_array() || e.size() != 3 || !e[0].is_string() || !e[1].is_string()) return false;
        const std::string type = e[1].get<std::string>();
        const Json& v = e[2];
        if (type == "int" && v.is_number_integer())
            out.emplace_back(e[0].get<std::string>(), v.get<int>());
        else if (type == "float" && IsFloat(v))
            out.emplace_back(e[0].get<std::string>(), v.get<float>());
        else if (type == "string" && v.is_string())
            out.emplace_back(e[0].get<std::string>(), v.get<std::string>());
        else
            return false;
    }
    return true;
}
}  // namespace

const char* ReplayGameVersion() {
    return "koraven-sim-2";
}

// Both paths are made canonical first, so links and dots do not hide that a file is inside the
// folder. With root /g/assets, /g/assets/s/a.json gives "s/a.json", while /tmp/a.json gives a path
// starting with ".." and is returned as it came. Forward slashes are used on every platform.
std::string ReplaySceneFile(const std::string& assetsDir, const std::string& file) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(assetsDir, ec);
    const fs::path full = fs::weakly_canonical(file, ec);
    const fs::path relative = full.lexically_relative(root);
    if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
    return file;
}

std::string ReplayContentHash(const std::string& assetsDir, const std::string& sceneFile) {
    Hash hash;
    // A relative name is looked up under the assets folder first and otherwise taken from the
    // working directory, which suits both forms ReplaySceneFile returns.
    const fs::path scene =
        fs::path(sceneFile).is_absolute() || !fs::exists(assetsDir + "/" + sceneFile)
            ? fs::path(sceneFile)
            : fs::path(assetsDir) / sceneFile;
    hash.Add(ReadWhole(scene));
    // Every prefab, in a fixed order, each with its name: cars and their parts live there.
    std::vector<fs::path> prefabs;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing; the walk just ends,
    // and the hash covers what was found so far.
    for (fs::recursive_directory_iterator it(fs::path(assetsDir) / "prefabs", ec), end;
         !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            prefabs.push_back(it->path());
    // Directory order is unspecified, and the hash depends on the order of its input.
    std::sort(prefabs.begin(), prefabs.end());
    for (const fs::path& p : prefabs) {
        // The name is relative to the assets folder, so moving the whole folder keeps the hash
        // while renaming a prefab changes it.
        hash.Add(p.lexically_relative(assetsDir).generic_string());
        hash.Add(ReadWhole(p));
    }
    return hash.Hex();
}

std::string LastDrivePath(const std::string& profileDir) {
    return (fs::path(profileDir) / "last-drive.replay").string();
}

// Writes beside the target and renames at the end, so a failed write leaves an earlier replay at
// `path` intact. The header needs ordered_json: plain Json sorts its keys and would put "clock"
// first, and ParseReplay recognises a cut header by its opening characters. Input lines must not
// contain line breaks, as each has to stay one line of the file.
Result<void> WriteReplay(const std::string& path, const ReplayDrive& drive) {
    // The format's mark comes first, so even a file cut inside its first line says what it is.
    const nlohmann::ordered_json header = {{"koravenReplay", kFormat},
                                           {"version", drive.version},
                                           {"content", drive.content},
                                           {"scene", drive.scene},
                                           {"sceneFile", drive.sceneFile},
                                           {"sceneName", drive.sceneName},
                                           {"size", {drive.width, drive.height}},
                                           {"clock", ClockJson(drive.clock)},
                                           {"random", drive.random},
                                           {"profile", ProfileJson(drive.profile)}};
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // Text that is not valid UTF-8 would make dump() throw by default; here the bad bytes are
        // replaced. Line breaks inside strings are escaped, so the header stays on one line.
        out << header.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        for (const std::string& line : drive.input) out << line << '\n';
        out << Json{{"frameTimes", drive.frameTimes}, {"end", true}}.dump() << '\n';
        // Pushes out buffered data before the check, so a full disk shows up here. The block then
        // closes the file before the rename, which some systems require.
        out.flush();
        if (!out) return Error{temporary + ": cannot write the replay"};
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return Error{path + ": cannot save the replay"};
    }
    return {};
}

Result<ReplayDrive> ReadReplay(const std::string& path) {
    std::error_code ec;
    // On some systems a folder opens like a file and fails only on reading, so it gets its own
    // message first.
    if (fs::is_directory(path, ec)) return Error{path + ": is a folder, not a replay"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{path + ": cannot be read"};
    std::string text;
    char buffer[1 << 16];
    // The last read is usually short and ends the loop; gcount() still tells how many bytes of it
    // count. The size is checked after each block, so an oversized file is dropped at most one
    // block past the limit.
    while (in) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxReplayBytes) return Error{path + ": larger than 64 MB, not a replay"};
    }
    return ParseReplay(text, path);
}

Result<ReplayDrive> ParseReplay(std::string_view text, const std::string& path) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final line break adds no empty line: "a\nb\n" gives "a" and "b", so lines.back() is the
    // closing line.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    // With exceptions off, broken JSON yields a discarded value that is not an object, which the
    // next two checks tell apart by the line's opening characters.
    const Json header = lines.empty() ? Json() : Json::parse(lines[0], nullptr, false);
    if (!header.is_object() && !lines.empty() && lines[0].starts_with("{\"koravenReplay\":"))
        return Error{path + ": the replay is cut short (inside its first line)"};
    if (!header.is_object() || !header.contains("koravenReplay"))
        return Error{path + ": not a replay of a drive"};
    if (header["koravenReplay"] != kFormat)
        return Error{path + ": a replay in a format this version of the game does not read"};
    ReplayDrive drive;
    const auto field = [&](const char* key, std::string& out) {
        if (!header.contains(key) || !header[key].is_string()) return false;
        out = header[key].get<std::string>();
        return true;
    };
    const Json size = header.value("size", Json());
    // The order inside the condition counts: each contains() guards the header[...] after it, and
    // the size of an array is known before its elements are read.
    if (!field("version", drive.version) || !field("content", drive.content) ||
        !field("sceneFile", drive.sceneFile) || !field("sceneName", drive.sceneName) ||
        !header.contains("scene") || !header["scene"].is_number_integer() || !size.is_array() ||
        size.size() != 2 || !size[0].is_number_integer() || !size[1].is_number_integer() ||
        !header.contains("clock") || !ReadClock(header["clock"], drive.clock) ||
        !header.contains("random") || !header["random"].is_array() ||
        header["random"].size() != 4 || !header.contains("profile") ||
        !ReadProfile(header["profile"], drive.profile))
        return Error{path + ":1: a replay header without its scene, size, clock or profile"};
    // Accepts -1 to 1048576, read as 64 bits before narrowing. -1 is needed for a scene outside
    // the build list; the screen size gets its tighter range below.
    const auto whole = [](const Json& j, int& out) {
        if (!j.is_number_integer() || j.get<std::int64_t>() < -1 || j.get<std::int64_t>() > 1 << 20)
            return false;
        out = static_cast<int>(j.get<std::int64_t>());
        return true;
    };
    if (!whole(header["scene"], drive.scene) || !whole(size[0], drive.width) ||
        !whole(size[1], drive.height))
        return Error{path + ":1: a scene index and a screen size in whole numbers"};
    for (std::size_t i = 0; i < 4; ++i) {
        // The parser marks whole numbers without a minus as unsigned, so -1 fails here, and
        // 4294967296 fails for not fitting 32 bits.
        if (!header["random"][i].is_number_unsigned() ||
            header["random"][i].get<std::uint64_t>() > 0xffffffffull)
            return Error{path + ":1: a replay header without its random state"};
        drive.random[i] = header["random"][i].get<std::uint32_t>();
    }
    if (drive.width < 64 || drive.height < 64 || drive.width > 16384 || drive.height > 16384)
        return Error{path + ":1: a screen size from 64 to 16384 pixels"};

    // The last line closes the file; without it the recording was cut short.
    const Json last = lines.size() < 2 ? Json() : Json::parse(lines.back(), nullptr, false);
    if (!last.is_object() || !last.contains("end") || last["end"] != true ||
        !last.contains("frameTimes") || !last["frameTimes"].is_array())
        return Error{path +
                     ": the replay is cut short (its last line, the frame times, is missing)"};
    for (const Json& dt : last["frameTimes"]) {
        // The closing line's number equals the line count, so a three-line file reports ":3:".
        if (!dt.is_number() || !(dt.get<double>() >= 0.0 && dt.get<double>() <= 1.0))
            return Error{path + ":" + std::to_string(lines.size()) +
                         ": frame times are seconds from 0 to 1"};
        drive.frameTimes.push_back(dt.get<float>());
    }
    if (drive.frameTimes.empty()) return Error{path + ": the replay holds no frames"};
    // Everything between header and closing line, empty for a two-line file. The script's syntax
    // is not checked here; that happens when it is loaded.
    drive.input.assign(lines.begin() + 1, lines.end() - 1);
    return drive;
}
