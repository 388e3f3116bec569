#pragma once
// The GUI pass: a Dear ImGui frame around every OnGui call. BeginGui starts the frame;
// EndGui draws the UI canvases of the scene (below everything drawn in OnGui), then
// renders the frame over the 3D image, before the renderer captures and swaps.
// Without a graphics context the pass only records the GUI calls.

#include <memory>
#include <string>

#include "platform/core/Engine.h"

class GuiSystem final : public EngineSystem {
public:
    GuiSystem();
    ~GuiSystem() override;
    GuiSystem(const GuiSystem&) = delete;
    GuiSystem& operator=(const GuiSystem&) = delete;

    static constexpr ServiceSlot kSlot = ServiceSlot::Gui;
    ServiceSlot slot() const override { return kSlot; }
    int order() const override { return OrderOf(SystemOrder::Gui); }
    void BeginGui(Scene& scene) override;
    void EndGui(Scene& scene) override;

    /// Passes one SDL_Event (as a pointer, to keep SDL out of this header) to the GUI,
    /// for typing into text fields.
    void FeedSdlEvent(const void* sdlEvent);

    /// Whether frames are drawn (a graphics context was found).
    bool drawing() const;
    /// Lays frames out on the CPU even without a graphics context (fonts, text, shapes),
    /// for tests and benchmarks of the drawing work.
    void StartOffscreen();
    /// Vertices in the last finished frame's draw lists (0 when nothing was laid out).
    int lastFrameVertexCount() const;

    /// Whether the UI is drawn, the canvases and the GUI pass (off for pictures of the 3D
    /// view alone).
    bool drawUi = true;
    /// Folder of the pictures the game renders of its own scenes (track previews).
    std::string picturesFolder;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};
