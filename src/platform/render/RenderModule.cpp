// The "render" start-up module: opens the window and its GL context when the run needs
// graphics (a window, or headless screenshots) and adds the event pump, the scene
// renderer and the presenter to the engine. A pure headless run opens nothing; the
// render components still work without drawing.

#include <cstdlib>
#include <memory>

#include "platform/core/AppModule.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Renderer.h"

namespace {

class RenderModule final : public AppModule {
public:
    const char* name() const override { return "render"; }
    int order() const override { return -40; }

    Result<void> Start(Engine& engine, const AppOptions& options) override {
        if (!options.wantsGraphics()) {
            Screen::width = options.width;
            Screen::height = options.height;
            return {};
        }
        // Headless captures render into a hidden window; with no display at all SDL's
        // offscreen driver gives a real GL context without an X server.
        if (options.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
            !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions window{.width = options.width,
                             .height = options.height,
                             .gles = options.gles,
                             .fullscreen = options.fullscreen && !options.headless,
                             .hidden = options.headless,
                             .vsync = !options.headless};
        auto created = GraphicsContext::Create(window);
        if (!created) {
            if (!options.headless) return Error{created.error()};
            // A headless run goes on without pictures rather than failing its checks.
            Log::Line("Screenshots unavailable: " + created.error());
            return {};
        }
        context_ = std::move(created.value());
        context_->drawOnDemand = options.headless;
        pump_ = std::make_unique<EventPump>(context_.get());
        renderer_ = std::make_unique<SceneRenderer>();
        presenter_ = std::make_unique<FramePresenter>(context_.get(), options.screenshots);
        engine.AddSystem(*pump_);
        engine.AddSystem(*renderer_);
        engine.AddSystem(*presenter_);
        return {};
    }

    void Stop(Engine& engine) override {
        if (pump_) engine.RemoveSystem(*pump_);
        if (renderer_) engine.RemoveSystem(*renderer_);
        if (presenter_) engine.RemoveSystem(*presenter_);
        presenter_.reset();
        renderer_.reset();
        pump_.reset();
        context_.reset();
    }

private:
    std::unique_ptr<GraphicsContext> context_;
    std::unique_ptr<EventPump> pump_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<FramePresenter> presenter_;
};

}  // namespace

KORAVEN_APP_MODULE(RenderModule);
