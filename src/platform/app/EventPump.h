#pragma once
// The window's events, first in every frame: quitting, resizes (kept in the engine's
// screen size), F11 for full screen. Every event then goes on to the input system and
// to the GUI pass (for typing into text fields). Only runs with a window.

#include <functional>

#include "platform/core/Engine.h"

/// What the window sends a replay's viewer: the pointer in screen pixels (origin top-left),
/// zoom steps of the wheel or a pinch (positive nearer), and the keys it listens to.
struct ReplayWindowEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, Zoom, PlayPause, Exit } kind;
    float x = 0.0f, y = 0.0f;
    float zoom = 0.0f;
};

class EventPump final : public EngineSystem {
public:
    /// A replay plays only what was recorded: the window's focus, size and input then
    /// leave the game alone (quitting and F11 still work).
    bool replaying = false;
    /// While replaying, the pointer, the wheel, a pinch, space (play/pause) and the back
    /// key go here: to the viewer watching the replay, never to the drive.
    std::function<void(const ReplayWindowEvent&)> viewerEvents;

    int order() const override { return OrderOf(SystemOrder::EventPump); }
    void BeginFrame() override;
};
