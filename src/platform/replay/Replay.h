#pragma once
// A recorded drive: everything a run needs to drive it again exactly as it went. The
// game is deterministic for a given start state, input and list of frame times, so a
// drive is kept as
//  - the scene it was driven in (build-list index and file, or a scene file) and the
//    window size (the touch controls are laid out for it);
//  - the state it started from: the engine's clocks, the random generator and every
//    profile value;
//  - the input events, as input-script lines for the frames they took effect in, and
//    the real time of every frame;
//  - the game version and a hash of the track and prefab files, so a replay the game
//    would no longer drive the same way is refused instead of showing another drive.
//
// The file is JSON lines: a header line, one line per input event, and a last line with
// the frame times. A file without its last line was cut short.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Result.h"
#include "platform/store/SettingsStoreSystem.h"

struct ReplayDrive {
    std::string version;    ///< the game version that recorded it
    std::string content;    ///< hash of the scene file and the prefabs
    int scene = -1;         ///< build-list index; -1 for a scene file outside the list
    std::string sceneFile;  ///< path under the assets folder, or as given for a scene file
    std::string sceneName;  ///< the scene's own name ("Pist1")
    int width = 1280;       ///< px, the screen the drive was laid out for
    int height = 720;
    Engine::ClockState clock;  ///< the clocks before the scene's first frame
    std::array<std::uint32_t, 4> random{};
    std::vector<std::pair<std::string, SettingValue>> profile;
    std::vector<std::string> input;  ///< input-script lines
    std::vector<float> frameTimes;   ///< s, real time of each frame, the first frame first
};

/// The version of the game's simulation a replay must come from. Raised with every change
/// that makes a recorded drive go differently (the golden demo-lap test shows when).
const char* ReplayGameVersion();

/// A hash of what a drive depends on besides the code: the scene file and every prefab.
std::string ReplayContentHash(const std::string& assetsDir, const std::string& sceneFile);

/// The scene file's path as a replay keeps it: relative to the assets folder when it is
/// inside it.
std::string ReplaySceneFile(const std::string& assetsDir, const std::string& file);

Result<void> WriteReplay(const std::string& path, const ReplayDrive& drive);
/// Reads a replay; the error says what is wrong with the file (not a replay, cut short,
/// damaged at a line).
Result<ReplayDrive> ReadReplay(const std::string& path);
/// The same from a replay's text; `path` names it in the messages.
Result<ReplayDrive> ParseReplay(std::string_view text, const std::string& path);

/// The file of the last drive in a profile folder.
std::string LastDrivePath(const std::string& profileDir);
