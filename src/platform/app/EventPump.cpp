#include "platform/app/EventPump.h"

#include <SDL.h>

#include "platform/gui/GuiSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/render/GraphicsContext.h"

void EventPump::BeginFrame() {
    Engine* e = engine();
    if (!e) return;
    GraphicsContext* window = e->graphics;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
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
                    window->ToggleFullscreen();
                    window->UpdateScreenSize(e->screen);
                }
                break;
            default:
                break;
        }
        if (replaying) continue;
        if (InputSystem* input = e->Get<InputSystem>()) input->FeedSdlEvent(&event);
        if (GuiSystem* gui = e->Get<GuiSystem>()) gui->FeedSdlEvent(&event);
    }
}
