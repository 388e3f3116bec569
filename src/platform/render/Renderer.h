#pragma once
// The engine systems that put the scene on screen, each at its place in the frame:
// the event pump first (input), the scene renderer in the render step, and the
// presenter last (after the GUI pass), which writes screenshots and shows the frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"

class GraphicsContext;

/// Polls window events: quit, resizes (kept in Screen), F11 for fullscreen; every event
/// also goes to the input system.
class EventPump final : public EngineSystem {
public:
    /// Receives every window event (an SDL_Event) after the input system has seen it.
    using Listener = std::function<void(const void* sdlEvent)>;

    explicit EventPump(GraphicsContext* context) : context_(context) {}
    int order() const override { return -100; }
    void BeginFrame() override;

    /// Adds a listener (the GUI pass uses this for typing); returns its id.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

private:
    GraphicsContext* context_;
};

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int meshUploads = 0;  ///< meshes sent to the GPU this frame (new or changed)
    int lights = 0;       ///< point and spot lights used
};

/// Draws the scene from the main camera: shadow map, sky, opaque surfaces, transparent
/// surfaces back to front, particles. Each frame it chooses what to draw (BuildDrawList)
/// and then draws that list with OpenGL. Needs a current GraphicsContext.
class SceneRenderer final : public EngineSystem {
public:
    SceneRenderer();
    ~SceneRenderer() override;
    /// The live renderer (the last one made and not yet destroyed), or null.
    static SceneRenderer* Current();
    int order() const override { return 0; }
    void Render(Scene& scene) override;
    void SceneUnloading(Scene& scene) override;

    const RenderStats& stats() const { return stats_; }
    /// The texture ids of generated textures, by name (for the GUI pass); 0 when unknown.
    unsigned TextureId(const std::string& name);

private:
    struct Backend;
    std::unique_ptr<Backend> backend_;
    MeshSummaries meshSummaries_;
    DrawList drawList_;
    RenderStats stats_;
    SceneRenderer* previous_ = nullptr;
};

/// Writes the screenshots asked for this frame, then shows the frame.
class FramePresenter final : public EngineSystem {
public:
    explicit FramePresenter(GraphicsContext* context,
                            std::vector<std::pair<std::int64_t, std::string>> scheduled = {})
        : context_(context), scheduled_(std::move(scheduled)) {
        current_ = this;
    }
    ~FramePresenter() override {
        if (current_ == this) current_ = nullptr;
    }
    int order() const override { return 100; }
    void EndOfFrame(Scene& scene) override;

    /// Writes the current colour buffer to a PNG file; false (with a log line) on failure.
    static bool WritePng(GraphicsContext& context, const std::string& path);
    /// Whether this frame is to be drawn: always with a window; in a headless run only the
    /// frames that are captured, since software rendering costs far more than the game.
    static bool FrameWanted();

private:
    GraphicsContext* context_;
    std::vector<std::pair<std::int64_t, std::string>> scheduled_;  ///< frame, file
    static inline FramePresenter* current_ = nullptr;
};
