#pragma once
// The window's events, first in every frame: quitting, resizes (kept in the engine's
// screen size), F11 for full screen. Every event then goes on to the input system and
// to the GUI pass (for typing into text fields). Only runs with a window.

#include "platform/core/Engine.h"

class EventPump final : public EngineSystem {
public:
    /// A replay plays only what was recorded: the window's focus, size and input then
    /// leave the game alone (quitting and F11 still work).
    bool replaying = false;

    int order() const override { return OrderOf(SystemOrder::EventPump); }
    void BeginFrame() override;
};
