#pragma once
// The window and its OpenGL (or OpenGL ES) context. The GUI pass initialises its
// backends from here; there is none in pure headless runs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Screen.h"

struct WindowOptions {
    int width = 1280;  ///< px, landscape by default
    int height = 720;
    bool gles = false;  ///< an OpenGL ES 3.0 context instead of OpenGL 3.3 core
    bool fullscreen = false;
    bool hidden = false;  ///< headless captures: render without showing a window
    bool vsync = true;
    std::string title = "Koraven";
    /// Multisample anti-aliasing samples per pixel (thin window frames and the start
    /// line's checker stop crawling); the context is made without when the driver
    /// cannot give them. 0: none.
    int samples = 4;
};

class GraphicsContext {
public:
    /// Opens the window and its context and makes it current; the error names what
    /// failed (with SDL's message).
    static Result<std::unique_ptr<GraphicsContext>> Create(const WindowOptions& options);

    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    void* sdlWindow() const { return window_; }   ///< SDL_Window*
    void* glContext() const { return context_; }  ///< SDL_GLContext
    bool gles() const { return gles_; }
    /// Multisample anti-aliasing samples per pixel the context got (0: none).
    int samples() const { return samples_; }
    /// Draw only frames that are captured (headless runs); windows draw every frame.
    bool drawOnDemand = false;
    /// "#version 330 core" or "#version 300 es": the first line of every shader.
    const char* glslVersion() const { return gles_ ? "#version 300 es" : "#version 330 core"; }
    /// Size of the drawing surface in pixels (larger than the window on high-DPI screens).
    int drawableWidth() const;
    int drawableHeight() const;
    /// The refresh rate of the display the window is on, in Hz; 0 when it is not known.
    int refreshRate() const;
    /// The GL renderer and version strings, for logs.
    std::string description() const;
    /// Whether the context draws on the CPU (Mesa's llvmpipe or softpipe, SwiftShader).
    bool softwareRenderer() const;

    bool fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    /// The drawable size (when the window has one) and the display's dpi into `screen`.
    void UpdateScreenSize(ScreenSize& screen) const;
    /// The colour buffer of the frame drawn so far, RGBA rows from the top down.
    std::vector<std::uint8_t> ReadPixels(int& width, int& height) const;
    void Swap();

private:
    GraphicsContext() = default;

    void* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    int samples_ = 0;
    bool fullscreen_ = false;
    float dpi_ = 96.0f;
};
