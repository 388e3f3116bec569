// The "render" start-up module: opens the window and its GL context when the run needs
// graphics (a window, or headless screenshots) and adds the scene renderer and the
// presenter to the engine. A pure headless run opens nothing; the
// render components still work without drawing.

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/app/AppOptions.h"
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
    int order() const override { return OrderOf(ModuleOrder::Render); }

    Result<void> Start(Engine& engine, const AppOptions& options) override {
        engine.screen.width = options.width;
        engine.screen.height = options.height;
        if (!options.wantsGraphics()) return {};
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
        context_->UpdateScreenSize(engine.screen);
        engine.graphics = context_.get();
        renderer_ = std::make_unique<SceneRenderer>(*context_);
        renderer_->viewObject = options.viewObject;
        renderer_->multisampleInSoftware = false;  // hard edges, a third less CPU a frame
        presenter_ = std::make_unique<FramePresenter>(*context_, options.screenshots);
        engine.AddSystem(*renderer_);
        engine.AddSystem(*presenter_);
        return {};
    }

    /// "render": the window's size and the size the 3D scene was last drawn at; what a
    /// windowed run drew: frames, draw calls per frame on average and in the last drawn
    /// frame, and that frame's triangles.
    void AddToReport(Engine&, nlohmann::json& report) override {
        if (!renderer_ || !context_) return;
        const std::int64_t frames = renderer_->framesDrawn();
        const RenderStats& drawn = renderer_->lastDrawn();
        report["render"] = {
            {"width", context_->drawableWidth()},
            {"height", context_->drawableHeight()},
            {"sceneWidth", drawn.sceneWidth},
            {"sceneHeight", drawn.sceneHeight},
            {"framesDrawn", frames},
            {"meanDrawCalls", frames > 0 ? static_cast<double>(renderer_->drawCallsDrawn()) /
                                               static_cast<double>(frames)
                                         : 0.0},
            {"drawCalls", drawn.drawCalls},
            {"triangles", drawn.triangles}};
    }

    void Stop(Engine& engine) override {
        presenter_.reset();
        renderer_.reset();
        if (engine.graphics == context_.get()) engine.graphics = nullptr;
        context_.reset();
    }

private:
    std::unique_ptr<GraphicsContext> context_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<FramePresenter> presenter_;
};

}  // namespace

KORAVEN_APP_MODULE(RenderModule);
