/*
 * Opens the process's one SDL window with an OpenGL context, answers questions about it, and shows
 * or reads back what was drawn. Create does all the setup that can fail and hands over an object
 * only when both window and context exist; the destructor takes them down and lets another be
 * created. The GL calls here act on whichever context is current, which Create makes this one. A
 * frame is drawn into the back buffer, optionally copied out with ReadPixels, then shown with
 * Swap, in that order.
 */
#include "platform/render/GraphicsContext.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "platform/core/Screen.h"

namespace {
// SDL's video subsystem holds one window with its context per process.
bool gOpen = false;
}  // namespace

Result<std::unique_ptr<GraphicsContext>> GraphicsContext::Create(const WindowOptions& options) {
    // gOpen is set only once a context exists, so a Create that failed can be tried again, while a
    // second one beside a live context gets an error.
    if (gOpen) return Error{"a graphics context is already open"};
    // Touches and the mouse stay separate: the input system reads each on its own.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Error{std::string("cannot start SDL video: ") + SDL_GetError()};

    // SDL keeps these attributes for the whole process and reads them when the window and context
    // are made, so they are cleared of earlier values and set before either exists.
    SDL_GL_ResetAttributes();
    if (options.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Multisampling is asked for first; a driver that cannot give it still gets a window
    // and a context without. The pixel format is chosen with the window, so a second try
    // needs a new window.
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string failure;
    // With 4 samples asked for, this tries 4 and then 0. With 0 or a negative number the first try
    // is already without multisampling, and the break below ends the loop after it.
    for (const int samples : {std::max(options.samples, 0), 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
        if (!window) {
            failure = std::string("cannot open the window: ") + SDL_GetError();
        } else if (!(context = SDL_GL_CreateContext(window))) {
            failure = std::string("cannot create the ") +
                      (options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3") +
                      " context: " + SDL_GetError();
            // The window goes with its failed context, so no failing path leaves one open and the
            // next try starts afresh.
            SDL_DestroyWindow(window);
            window = nullptr;
        }
        if (context || samples == 0) break;
    }
    // The message is that of the last try, as each failure overwrites the one before.
    if (!context) return Error{std::move(failure)};
    SDL_GL_MakeCurrent(window, context);
    // Vsync where the driver offers it; adaptive first, so a late frame is not held back.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);

    std::unique_ptr<GraphicsContext> ctx(new GraphicsContext());
    ctx->window_ = window;
    ctx->context_ = context;
    ctx->gles_ = options.gles;
    // The count the driver really gave is kept, not the one asked for: ReadPixels decides by it
    // whether a resolve is needed.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    ctx->samples_ = samples;
    ctx->fullscreen_ = options.fullscreen;
    gOpen = true;
    float ddpi = 0;
    // When the display's density cannot be read, dpi_ keeps its initial value.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 &&
        ddpi > 0)
        ctx->dpi_ = ddpi;
    return ctx;
}

GraphicsContext::~GraphicsContext() {
    gOpen = false;
    // The context goes before the window it was made for, and the video subsystem last.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Counted in pixels, which on a high-density display can be more than the window's own units.
int GraphicsContext::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return w;
}

int GraphicsContext::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return h;
}

// Returns 0 when the rate is unknown, so callers must not divide by it unchecked.
int GraphicsContext::refreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_));
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

// Looks for the name of a known software rasteriser anywhere in the driver's renderer string,
// since such strings often carry more than the name. Without a string the answer is false.
bool GraphicsContext::softwareRenderer() const {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) return false;
    const std::string name(renderer);
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (name.find(software) != std::string::npos) return true;
    return false;
}

std::string GraphicsContext::description() const {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
}

// fullscreen_ follows only a switch that SDL carried out, so it keeps its old value after a
// refusal.
void GraphicsContext::SetFullscreen(bool on) {
    auto* window = static_cast<SDL_Window*>(window_);
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
}

void GraphicsContext::UpdateScreenSize(ScreenSize& screen) const {
    const int w = drawableWidth(), h = drawableHeight();
    // A size of zero leaves the last good one in place, so code that divides by width or height is
    // not handed a zero from here.
    if (w > 0 && h > 0) {
        screen.width = w;
        screen.height = h;
    }
    screen.dpi = dpi_;
}

// Returns the frame as RGBA bytes, top row first, with every alpha at 255. Call it after drawing
// and before Swap, which leaves the back buffer's contents undefined.
std::vector<std::uint8_t> GraphicsContext::ReadPixels(int& width, int& height) const {
    width = drawableWidth();
    height = drawableHeight();
    // The cast comes first so that the whole product is worked out in size_t rather than int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    if (pixels.empty()) return pixels;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The back buffer holds the frame just drawn, before it is shown.
    glReadBuffer(GL_BACK);
    // A multisampled frame is read through a resolved copy: read directly, some drivers
    // (Mesa's among them) give one sample per pixel and the smoothed edges are lost.
    GLuint resolved = 0, copy = 0;
    if (samples_ > 0) {
        // Errors left by earlier calls are drained, so the check after the blit speaks only of the
        // resolve.
        while (glGetError() != GL_NO_ERROR) {
        }
        GLint alphaBits = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK,
                                              GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
        // OpenGL ES resolves only into the same format.
        glGenRenderbuffers(1, &resolved);
        glBindRenderbuffer(GL_RENDERBUFFER, resolved);
        glRenderbufferStorage(GL_RENDERBUFFER, alphaBits > 0 ? GL_RGBA8 : GL_RGB8, width, height);
        glGenFramebuffers(1, &copy);
        // Only the draw side is bound to the copy; the read side stays on the window, which makes
        // it the source of the blit.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  resolved);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        // If the resolve failed, the read side is still the window's back buffer and the pixels
        // are read directly from there.
        if (glGetError() == GL_NO_ERROR) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, copy);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
        }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    }
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (copy) {
        // The window's framebuffer is bound again before the copy is deleted, so later drawing
        // goes to the window.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glDeleteFramebuffers(1, &copy);
        glDeleteRenderbuffers(1, &resolved);
    }
    // GL rows start at the bottom; images start at the top.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from the outside in: with a height of 5, rows 0 and 4, then 1 and 3, and row 2
    // stays where it is.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = &pixels[y * row];
        std::uint8_t* b = &pixels[(height - 1 - y) * row];
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
    // Alpha left over from blending would make parts of a saved picture see-through, so every
    // pixel is made opaque.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
}

void GraphicsContext::Swap() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}
