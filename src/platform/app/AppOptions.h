#pragma once
// What the command line asked for (see the README for every option). Start-up modules
// read it to decide what to open.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/GameSettings.h"

struct ReplayDrive;  // a recorded drive: platform/replay/Replay.h

/// What the command line asked for (see the README for every option).
struct AppOptions {
    bool headless = false;
    bool demo = false;
    int frames = -1;          ///< run this many frames, then exit 0 (-1: no limit)
    float seconds = -1.0f;    ///< run this long, then exit 0 (-1: no limit)
    float dt = 1.0f / 60.0f;  ///< s, frame time of headless runs
    int scene = 0;            ///< build-list index to start at
    std::string sceneFile;    ///< start with this scene file instead
    std::string inputFile;    ///< scripted input (JSON lines)
    std::string profileDir;   ///< settings store folder (empty: the user's data folder)
    std::vector<std::pair<std::string, std::string>> sets;  ///< --set KEY=VALUE, in order
    std::string reportFile;                                 ///< "-" for stdout
    std::string traceFile;
    std::vector<std::string> watch;  ///< "Object/Path:Component.field"
    std::vector<std::pair<std::int64_t, std::string>> screenshots;  ///< frame, file
    std::string logFile;
    std::uint64_t seed = 1;
    bool gles = false;  ///< ask for an OpenGL ES 3.0 context
    bool fullscreen = false;
    int width = 1280;  ///< px, window size
    int height = 720;
    std::string assetsDir;     ///< folder holding scenes/, prefabs/, demo/
    std::string configFile;    ///< config/settings.json
    bool configGiven = false;  ///< --config named the file, so it must exist
    GameSettings settings;     ///< read from configFile before the modules start
    std::string previewsDir;   ///< pictures of the tracks for the menu's cards
    bool hideUi = false;       ///< draw the 3D view without the UI canvases
    std::string viewObject;    ///< draw from the camera on this object, not the main camera
    std::string audioOut;      ///< WAV file the run's mixed sound goes to (empty: none)
    std::string cartest;       ///< car prefab whose test figures to print (--cartest)
    std::string replayFile;    ///< a recorded drive to play (--replay)
    /// The drive --replay plays, read and checked at start-up: the run drives it frame by
    /// frame with its frame times.
    std::shared_ptr<const ReplayDrive> replay;
    /// Scripted use of the replay viewer's controls (--replay-controls).
    std::string replayControlFile;
    /// Whether a GL context is needed even when headless (screenshots).
    bool wantsGraphics() const { return !headless || !screenshots.empty(); }
};
