#pragma once
// Private to the GUI module (included only by its .cpp files): the Dear ImGui state
// behind GuiSystem and the canvas painter.

#include <imgui.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/Gui.h"
#include "platform/gui/GuiSystem.h"

class Scene;
class Image;
class Text;

/// The fonts the GUI draws with; any may be null (the built-in font stands in).
struct GuiFonts {
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
    ImFont* icons = nullptr;
    /// The GL texture of a picture file ("file:" sprites), 0 when it cannot be drawn; not
    /// set without a graphics context.
    std::function<unsigned(std::string_view file)> picture;
};

struct GuiSystem::Impl {
    ImGuiContext* context = nullptr;
    GuiFonts fonts;
    bool backends = false;  ///< SDL2 and OpenGL3 backends initialised
    bool inFrame = false;   ///< between NewFrame and Render
    bool triedGraphics = false;
    std::vector<GuiCall> calls;
    std::map<std::string, unsigned> textures;  ///< GL textures made from code, by name
    std::map<std::string, unsigned> pictures;  ///< GL textures of picture files (0: failed)

    /// Creates the context and loads the fonts (no GL needed).
    void CreateContext();
    void InitBackends(GraphicsContext* window);
    void Shutdown();
    /// Loads a PNG file into a texture once; 0 (logged once) when it cannot be read.
    unsigned LoadPicture(std::string_view file);
    /// Screen pixels (Screen::width()/height) to ImGui display units.
    ImVec2 pixelToDisplay() const;
};

namespace gui_detail {
ImU32 ToImColor(const Color& c);
/// Draws a shape or icon name filling the box (ImGui display units, y down).
void DrawSprite(ImDrawList& list, const GuiFonts& fonts, std::string_view sprite, ImVec2 min,
                ImVec2 max, ImU32 color);
/// Lays out and draws wrapped, aligned text in the box.
void DrawText(ImDrawList& list, ImFont* font, float size, std::string_view text, ImVec2 min,
              ImVec2 max, TextAnchor alignment, ImU32 color, bool wrap);
/// Icon code point for "fa:name" or "fa:#f1b9"; 0 when unknown.
unsigned IconCodepoint(std::string_view sprite);
/// Draws every canvas of the scene into the list, lowest sort order first.
void DrawCanvases(Scene& scene, ImDrawList& list, const GuiFonts& fonts, ImVec2 pixelToDisplay);
}  // namespace gui_detail
