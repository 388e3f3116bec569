// Start-up of the input system: created before anything that reads input, with the
// command line's input script loaded.

#include <memory>

#include "platform/app/AppOptions.h"
#include "platform/core/AppModule.h"
#include "platform/input/InputEvents.h"
#include "platform/input/InputSystem.h"

namespace {
class InputModule final : public AppModule {
public:
    const char* name() const override { return "input"; }
    int order() const override { return OrderOf(ModuleOrder::Input); }

    Result<void> Start(Engine& engine, const AppOptions& options) override {
        system_ = std::make_unique<InputSystem>();
        if (!options.inputFile.empty()) {
            if (Result<void> loaded = system_->LoadScript(options.inputFile); !loaded) {
                system_.reset();
                return loaded;
            }
        }
        // Pads and the accelerometer are the window's; headless runs take no notice of them.
        sdlDevices_ = !options.headless;
        if (sdlDevices_) StartSdlInputDevices();
        engine.AddSystem(*system_);
        return {};
    }

    void Stop(Engine& engine) override {
        if (!system_) return;
        engine.RemoveSystem(*system_);
        system_.reset();
        if (sdlDevices_) StopSdlInputDevices();
        sdlDevices_ = false;
    }

private:
    std::unique_ptr<InputSystem> system_;
    bool sdlDevices_ = false;
};
}  // namespace

KORAVEN_APP_MODULE(InputModule);
