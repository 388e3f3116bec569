#pragma once
// The start-up modules that turn the command line's options into running engine
// systems. Each platform module (input, store, renderer, audio, GUI) registers one
// AppModule; the app starts them in order, after parsing the command line, and stops
// them in reverse order at exit.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "platform/core/Result.h"

class Engine;

struct AppOptions;  // what the command line asked for: platform/app/AppOptions.h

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
    /// Adds this module's part to the headless report at exit (the engine's scene is the
    /// one in place at the end of the run).
    virtual void AddToReport(Engine&, nlohmann::json&) {}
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
