#pragma once
// Start-up options and the modules that turn them into running engine systems.
// Each platform module (input, store, renderer, audio, GUI) registers one AppModule;
// the app starts them in order, after parsing the command line, and stops them in
// reverse order at exit.

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Result.h"

class Engine;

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
    std::string assetsDir;   ///< folder holding scenes/, prefabs/, demo/
    std::string configFile;  ///< config/settings.json
    /// Whether a GL context is needed even when headless (screenshots).
    bool wantsGraphics() const { return !headless || !screenshots.empty(); }
};

class AppModule {
public:
    virtual ~AppModule() = default;
    virtual const char* name() const = 0;
    /// Lower starts first and stops last.
    virtual int order() const { return 0; }
    /// Creates the module's systems and adds them to the engine. An error ends start-up
    /// with its message and exit status 2.
    virtual Result<void> Start(Engine& engine, const AppOptions& options) = 0;
    virtual void Stop(Engine&) {}
    /// Adds this module's part to the headless report at exit.
    virtual void AddToReport(nlohmann::json&) {}
};

class AppModules {
public:
    static bool Register(std::unique_ptr<AppModule> module);
    /// Every registered module, in start order.
    static std::vector<AppModule*> All();
};

/// Registers an AppModule type from its .cpp file.
#define KORAVEN_APP_MODULE(Type)                                                       \
    [[maybe_unused]] static const bool KORAVEN_APP_MODULE_CAT(kAppModule_, __LINE__) = \
        AppModules::Register(std::make_unique<Type>())
#define KORAVEN_APP_MODULE_CAT_(a, b) a##b
#define KORAVEN_APP_MODULE_CAT(a, b) KORAVEN_APP_MODULE_CAT_(a, b)
