/*
 * Empties SDL's event queue once a frame and passes each event to the engine and window, then to
 * the input system, then to the GUI. During a replay the viewer is offered each event first and
 * what it takes goes no further; of the rest, only quitting and key presses are looked at, and
 * none reach the input system or the GUI.
 */
#include "platform/app/EventPump.h"

#include <SDL.h>

#include "platform/gui/GuiSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/render/GraphicsContext.h"

namespace {
/// The window's pointer position in screen pixels (the drawable may be larger than the
/// window on a high-density display).
ReplayWindowEvent At(ReplayWindowEvent::Kind kind, Uint32 windowId, int x, int y,
                     const ScreenSize& screen) {
    // In a window 1280 wide with a screen of 2560 the factor is 2, so x = 100 becomes 200. It
    // stays 1 when the window is not found or has no size, which also avoids dividing by zero.
    float sx = 1.0f, sy = 1.0f;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = static_cast<float>(screen.width) / static_cast<float>(ww);
            sy = static_cast<float>(screen.height) / static_cast<float>(wh);
        }
    }
    return {kind, static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

/// Hands a replay's viewer what it listens to; false for an event it does not take.
bool ToViewer(const SDL_Event& event, const ScreenSize& screen,
              const std::function<void(const ReplayWindowEvent&)>& viewer) {
    using Kind = ReplayWindowEvent::Kind;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) return false;
            viewer(At(event.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp,
                      event.button.windowID, event.button.x, event.button.y, screen));
            return true;
        case SDL_MOUSEMOTION:
            viewer(At(Kind::PointerMove, event.motion.windowID, event.motion.x, event.motion.y,
                      screen));
            return true;
        case SDL_MOUSEWHEEL:
            viewer({Kind::Zoom, 0.0f, 0.0f, static_cast<float>(event.wheel.y)});
            return true;
        // A spread of 0.05 gives a zoom of 1, the same as one wheel step.
        case SDL_MULTIGESTURE:
            // Fingers spreading apart bring the camera nearer.
            viewer({Kind::Zoom, 0.0f, 0.0f, event.mgesture.dDist * 20.0f});
            return true;
        case SDL_KEYDOWN:
            // Without this, holding space down would switch between play and pause over and over.
            if (event.key.repeat) return false;
            if (event.key.keysym.sym == SDLK_SPACE) {
                viewer({Kind::PlayPause});
                return true;
            }
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                viewer({Kind::Exit});
                return true;
            }
            return false;
        default:
            return false;
    }
}
}  // namespace

void EventPump::BeginFrame() {
    Engine* e = engine();
    if (!e) return;
    GraphicsContext* window = e->graphics;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The viewer comes first; a key it refuses, such as F11, falls through to the switch
        // below.
        if (replaying && viewerEvents && ToViewer(event, e->screen, viewerEvents)) continue;
        // Focus and resize events stop here, so they cannot disturb the recorded run.
        if (replaying && event.type != SDL_QUIT && event.type != SDL_KEYDOWN) continue;
        switch (event.type) {
            case SDL_QUIT:
                e->Quit();
                break;
            case SDL_WINDOWEVENT:
                if (window && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                               event.window.event == SDL_WINDOWEVENT_RESIZED))
                    window->UpdateScreenSize(e->screen);
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) e->SetFocused(false);
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) e->SetFocused(true);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                e->SetFocused(false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                e->SetFocused(true);
                break;
            case SDL_KEYDOWN:
                if (window && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
                    // The size is updated after the switch, because later events in this same loop
                    // are scaled by e->screen.
                    window->ToggleFullscreen();
                    window->UpdateScreenSize(e->screen);
                }
                break;
            default:
                break;
        }
        // Key presses were let through for F11 alone and must not reach the game.
        if (replaying) continue;
        // Both systems get the event, so a key typed into a text field also reaches the input
        // system. Either may be absent.
        if (InputSystem* input = e->Get<InputSystem>()) input->FeedSdlEvent(&event);
        if (GuiSystem* gui = e->Get<GuiSystem>()) gui->FeedSdlEvent(&event);
    }
}
