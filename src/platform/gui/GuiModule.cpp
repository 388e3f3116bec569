// Starts the GUI pass with the app.
#include "platform/app/AppOptions.h"
#include "platform/core/AppModule.h"
#include "platform/core/Engine.h"
#include "platform/gui/GuiSystem.h"

namespace {

class GuiModule final : public AppModule {
public:
    const char* name() const override { return "gui"; }
    // After the window and renderer modules, so their context exists at the first frame.
    int order() const override { return OrderOf(ModuleOrder::Gui); }
    Result<void> Start(Engine& engine, const AppOptions& options) override {
        gui_ = std::make_unique<GuiSystem>();
        gui_->picturesFolder = options.previewsDir;
        gui_->drawUi = !options.hideUi;
        engine.AddSystem(*gui_);
        return {};
    }
    void Stop(Engine& engine) override {
        if (!gui_) return;
        engine.RemoveSystem(*gui_);
        gui_.reset();
    }

private:
    std::unique_ptr<GuiSystem> gui_;
};

}  // namespace

KORAVEN_APP_MODULE(GuiModule);
