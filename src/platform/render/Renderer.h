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

class Camera;
class GraphicsContext;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int meshUploads = 0;  ///< meshes sent to the GPU this frame (new or changed)
    int lights = 0;       ///< point and spot lights used
    int sceneWidth = 0;   ///< px the 3D scene was drawn at (the window's size at full scale)
    int sceneHeight = 0;
};

/// Draws the scene from the main camera: shadow map, sky, opaque surfaces, transparent
/// surfaces back to front, particles, into the given window's context. Each frame it
/// chooses what to draw (BuildDrawList) and then draws that list with OpenGL.
class SceneRenderer final : public EngineSystem {
public:
    explicit SceneRenderer(GraphicsContext& context);
    ~SceneRenderer() override;
    static constexpr ServiceSlot kSlot = ServiceSlot::Renderer;
    ServiceSlot slot() const override { return kSlot; }
    int order() const override { return OrderOf(SystemOrder::Renderer); }
    void Render(Scene& scene) override;
    void SceneUnloading(Scene& scene) override;

    const RenderStats& stats() const { return stats_; }
    /// The last frame that was drawn (a frame on demand may draw nothing), and how many
    /// were drawn with how many draw calls in all, for the frame-rate overlay and the report.
    const RenderStats& lastDrawn() const { return lastDrawn_; }
    std::int64_t framesDrawn() const { return framesDrawn_; }
    std::int64_t drawCallsDrawn() const { return drawCallsDrawn_; }
    /// Smooths edges where the window has multisampling (the player's setting).
    bool antiAliasing = true;
    /// Whether that holds on a software rasteriser too, which shades every sample on the
    /// CPU: a windowed Pist1 frame at 1280x720 on llvmpipe took about 109 ms with
    /// multisampling and 70 ms without. The game turns it off.
    bool multisampleInSoftware = true;
    /// The share of the window's resolution the 3D scene is drawn at (the player's
    /// setting, kMinRenderScale..1); the GUI pass always draws at the full resolution.
    float renderScale = 1.0f;
    static constexpr float kMinRenderScale = 0.25f;
    /// The texture ids of generated textures, by name (for the GUI pass); 0 when unknown.
    unsigned TextureId(const std::string& name);
    /// When set, the scene is drawn from the camera on the object of this name instead of
    /// the main camera (a track's picture for the menu is taken from its own viewpoint).
    /// A scene without such a camera is drawn from the main camera, with one log line.
    std::string viewObject;
    /// Whether static scenery is drawn from merged batches (see StaticBatches); off, every
    /// renderer is drawn on its own (to compare the two pictures).
    bool batchScenery = true;
    const StaticBatches& staticBatches() const { return batches_; }

private:
    const Camera* ViewCamera(const Scene& scene);
    struct Backend;
    std::unique_ptr<Backend> backend_;
    MeshSummaries meshSummaries_;
    StaticBatches batches_;
    DrawList drawList_;
    RenderStats stats_;
    RenderStats lastDrawn_;
    const Scene* viewMissingLoggedFor_ = nullptr;
    std::int64_t framesDrawn_ = 0;
    std::int64_t drawCallsDrawn_ = 0;
};

/// Writes the screenshots asked for this frame (scheduled on the command line, or asked
/// for by the game through Screenshot::Capture), then shows the frame.
class FramePresenter final : public EngineSystem {
public:
    explicit FramePresenter(GraphicsContext& context,
                            std::vector<std::pair<std::int64_t, std::string>> scheduled = {})
        : context_(context), scheduled_(std::move(scheduled)) {}
    static constexpr ServiceSlot kSlot = ServiceSlot::Presenter;
    ServiceSlot slot() const override { return kSlot; }
    int order() const override { return OrderOf(SystemOrder::Presenter); }
    void EndOfFrame(Scene& scene) override;

    /// Writes the current colour buffer to a PNG file; false (with a log line) on failure.
    static bool WritePng(GraphicsContext& context, const std::string& path);
    /// Whether this frame is to be drawn: always with a window; in a headless run only the
    /// frames that are captured, since software rendering costs far more than the game.
    bool FrameWanted() const;
    /// Whether the frame under way in `engine` is drawn: as its presenter says when it has
    /// one, else as the engine's framesDrawn says.
    static bool FrameDrawn(const Engine& engine);
    /// Asks for a capture at the end of this frame (a full path).
    void Capture(std::string path) { pending_.push_back(std::move(path)); }

private:
    GraphicsContext& context_;
    std::vector<std::pair<std::int64_t, std::string>> scheduled_;  ///< frame, file
    std::vector<std::string> pending_;                             ///< asked for this frame
};
