// Vector drawing of the UI canvases and of GUI pictures with ImGui draw lists, so
// every shape and letter is crisp at any screen size.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/gui/GuiImpl.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace gui_detail {

// Each channel is clamped to 0..1 before scaling, so a component above 1 draws at full intensity
// and cannot spill into the neighbouring byte of the packed colour. 0.5 becomes 127.5 and rounds
// to 128.
ImU32 ToImColor(const Color& c) {
    auto channel = [](float v) { return static_cast<int>(std::lround(math::Clamp01(v) * 255.0f)); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

namespace {

// Names are stored without the "fa:" prefix, which IconCodepoint strips before searching. Two
// names may share one code point, as "tachometer" and "dashboard" do.
struct IconName {
    const char* name;
    unsigned codepoint;
};
// The icon font's code points for the names the scenes use.
constexpr IconName kIcons[] = {
    {"car", 0xf1b9},
    {"cog", 0xf013},
    {"cogs", 0xf085},
    {"camera", 0xf030},
    {"video-camera", 0xf03d},
    {"tachometer", 0xf0e4},
    {"dashboard", 0xf0e4},
    {"refresh", 0xf021},
    {"home", 0xf015},
    {"shopping-cart", 0xf07a},
    {"paint-brush", 0xf1fc},
    {"arrow-left", 0xf060},
    {"arrow-right", 0xf061},
    {"arrow-up", 0xf062},
    {"arrow-down", 0xf063},
    {"chevron-left", 0xf053},
    {"chevron-right", 0xf054},
    {"chevron-up", 0xf077},
    {"chevron-down", 0xf078},
    {"play", 0xf04b},
    {"pause", 0xf04c},
    {"star", 0xf005},
    {"gift", 0xf06b},
    {"trophy", 0xf091},
    {"times", 0xf00d},
    {"check", 0xf00c},
    {"lock", 0xf023},
    {"unlock", 0xf09c},
    {"wrench", 0xf0ad},
    {"sign-out", 0xf08b},
    {"power-off", 0xf011},
    {"bolt", 0xf0e7},
    {"fire", 0xf06d},
    {"tint", 0xf043},
    {"road", 0xf018},
    {"eye", 0xf06e},
    {"exchange", 0xf0ec},
    {"money", 0xf0d6},
    {"flag-checkered", 0xf11e},
    {"plus", 0xf067},
    {"minus", 0xf068},
    {"info", 0xf129},
    {"globe", 0xf0ac},
    {"wifi", 0xf1eb},
    {"volume-up", 0xf028},
    {"volume-off", 0xf026},
    {"music", 0xf001},
    {"clock-o", 0xf017},
    {"bars", 0xf0c9},
    {"hand-paper-o", 0xf256},
    {"diamond", 0xf219},
    {"shopping-bag", 0xf290},
    {"map", 0xf279},
    {"map-marker", 0xf041},
    {"location-arrow", 0xf124},
    {"undo", 0xf0e2},
    {"hourglass", 0xf254},
    {"spinner", 0xf110},
    {"circle-o-notch", 0xf1ce},
    {"film", 0xf008},
    {"exclamation-triangle", 0xf071},
    {"tag", 0xf02b},
    {"heart", 0xf004},
    {"user", 0xf007},
};

/// Icon code points lie in the private-use area: three UTF-8 bytes.
void EncodeUtf8(unsigned cp, char out[5]) {
    // No terminator is written here, so the caller must pass a zeroed buffer, as DrawSprite does.
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
    } else if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // The top 4 bits go in the first byte and 6 bits in each of the other two: 0xf1b9 becomes
        // EF 86 B9.
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The two axes have separate weights, so (tx, ty) addresses a point of the box spanned by a and b.
ImVec2 Lerp(ImVec2 a, ImVec2 b, float tx, float ty) {
    return {a.x + (b.x - a.x) * tx, a.y + (b.y - a.y) * ty};
}

// Scales the colour channels and leaves alpha alone, so a factor below 1 darkens a shape without
// making it more transparent.
ImU32 Shade(ImU32 c, float f) {
    ImVec4 v = ImGui::ColorConvertU32ToFloat4(c);
    return ImGui::ColorConvertFloat4ToU32({v.x * f, v.y * f, v.z * f, v.w});
}

/// An arrow inside the box pointing along (dx, dy): a head and a shaft.
void Arrow(ImDrawList& list, ImVec2 mn, ImVec2 mx, int dx, int dy, ImU32 col) {
    // Work in a unit box where the arrow points to +x, then map by the direction.
    auto map = [&](float u, float v) {
        // The tip (1, 0.5) lands at (0, 0.5) for dx = -1. For dy = -1 the axes swap and it lands
        // at (0.5, 0), the top middle, because y grows downwards.
        float x = u, y = v;
        if (dx < 0) x = 1 - u;
        if (dy != 0) {
            x = v;
            y = dy < 0 ? 1 - u : u;
        }
        return Lerp(mn, mx, x, y);
    };
    // One outline of seven points: filled as a fan from the tip plus the shaft, without
    // edge smoothing (pieces meet exactly), then smoothed once along the outline.
    const ImVec2 p[7] = {map(1.0f, 0.5f),   map(0.45f, 0.95f), map(0.45f, 0.68f), map(0.05f, 0.68f),
                         map(0.05f, 0.32f), map(0.45f, 0.32f), map(0.45f, 0.05f)};
    // The draw list is shared with everything drawn later, so its flags are saved here and put
    // back once the two pieces are filled.
    const ImDrawListFlags flags = list.Flags;
    list.Flags &= ~ImDrawListFlags_AntiAliasedFill;
    // p[0], p[1] and p[6] are the tip and the two outer corners of the head; p[2] to p[5] are the
    // shaft, which meets the head's base at u = 0.45.
    list.AddTriangleFilled(p[0], p[1], p[6], col);
    list.AddQuadFilled(p[2], p[3], p[4], p[5], col);
    list.Flags = flags;
    list.AddPolyline(p, 7, col, ImDrawFlags_Closed, 1.0f);
}

void Pedal(ImDrawList& list, ImVec2 mn, ImVec2 mx, ImU32 col) {
    const float w = mx.x - mn.x, h = mx.y - mn.y;
    const float r = std::min(w, h) * 0.18f;
    list.AddRectFilled(mn, mx, col, r);
    // Rubber ridges across the pedal, inset from its rim.
    const ImU32 ridge = Shade(col, 0.55f);
    // One ridge for each 0.22 of the width that fits in the height, but at least three: a box 100
    // wide and 200 high gets 200 / 22, so 9. The inner max keeps the divisor at 1 or more for very
    // narrow boxes.
    const int ridges = std::max(3, static_cast<int>(h / std::max(w * 0.22f, 1.0f)));
    for (int i = 0; i < ridges; ++i) {
        // Ridge centres are spread evenly over the middle 72% of the height; with three ridges
        // they sit at 0.26, 0.5 and 0.74.
        const float y = mn.y + h * (0.14f + 0.72f * (i + 0.5f) / ridges);
        // This is half the ridge's thickness, since the rectangle runs from y - t to y + t. Used
        // as the corner radius too, it gives the ridge round ends.
        const float t = std::max(1.0f, h * 0.035f);
        list.AddRectFilled({mn.x + w * 0.16f, y - t}, {mx.x - w * 0.16f, y + t}, ridge, t);
    }
    list.AddRect(mn, mx, Shade(col, 0.7f), r, 0, std::max(1.0f, std::min(w, h) * 0.04f));
}

void FuelPump(ImDrawList& list, ImVec2 mn, ImVec2 mx, ImU32 col) {
    // Square the box so the pump keeps its shape.
    const float s = std::min(mx.x - mn.x, mx.y - mn.y);
    // The square is centred in the box, so the spare room of a wide or tall box is split equally
    // on both sides.
    const ImVec2 o{(mn.x + mx.x - s) * 0.5f, (mn.y + mx.y - s) * 0.5f};
    auto p = [&](float u, float v) { return ImVec2{o.x + u * s, o.y + v * s}; };
    list.AddRectFilled(p(0.12f, 0.1f), p(0.62f, 0.92f), col, s * 0.06f);
    list.AddRectFilled(p(0.05f, 0.86f), p(0.69f, 0.95f), col, s * 0.02f);
    list.AddRectFilled(p(0.2f, 0.2f), p(0.54f, 0.42f), Shade(col, 0.35f), s * 0.03f);
    const float t = s * 0.06f;
    // The hose is five joined segments: out from the body's right edge, down, across, then up to
    // the nozzle.
    list.AddLine(p(0.62f, 0.3f), p(0.8f, 0.42f), col, t);
    list.AddLine(p(0.8f, 0.42f), p(0.8f, 0.78f), col, t);
    list.AddLine(p(0.8f, 0.78f), p(0.9f, 0.78f), col, t);
    list.AddLine(p(0.9f, 0.78f), p(0.9f, 0.3f), col, t);
    list.AddLine(p(0.9f, 0.3f), p(0.82f, 0.18f), col, t);
}

void SteeringWheel(ImDrawList& list, ImVec2 c, float r, ImU32 col) {
    const float t = r * 0.16f;
    // A stroke is centred on its radius, so drawing at r - t/2 puts the rim's outer edge exactly
    // at r. The spokes below stop at r - t, the rim's inner edge.
    list.AddCircle(c, r - t * 0.5f, col, 0, t);
    list.AddCircleFilled(c, r * 0.22f, col);
    list.AddLine({c.x - r + t, c.y}, {c.x + r - t, c.y}, col, t * 0.8f);
    list.AddLine(c, {c.x, c.y + r - t}, col, t * 0.8f);
}

}  // namespace

// 0 means "not an icon": DrawSprite relies on it to fall through to its plain box. It is returned
// for a missing prefix, an unknown name, or a "#" with no hex digits after it.
unsigned IconCodepoint(std::string_view sprite) {
    if (sprite.substr(0, 3) != "fa:") return 0;
    const std::string_view name = sprite.substr(3);
    if (!name.empty() && name[0] == '#')
        return static_cast<unsigned>(
            std::strtoul(std::string(name.substr(1)).c_str(), nullptr, 16));
    for (const IconName& icon : kIcons)
        if (name == icon.name) return icon.codepoint;
    return 0;
}

// Shape names are tried first, then "file:" pictures, then icons; a name that matches nothing
// still draws as a plain rectangle, so a misspelt sprite stays visible.
void DrawSprite(ImDrawList& list, const GuiFonts& fonts, std::string_view sprite, ImVec2 mn,
                ImVec2 mx, ImU32 col) {
    const float w = mx.x - mn.x, h = mx.y - mn.y;
    if (w <= 0 || h <= 0 || (col & IM_COL32_A_MASK) == 0) return;
    const ImVec2 c{(mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f};
    const float r = std::min(w, h) * 0.5f;
    if (sprite.empty() || sprite == "rect") {
        list.AddRectFilled(mn, mx, col);
    } else if (sprite == "roundedRect") {
        list.AddRectFilled(mn, mx, col, std::min(w, h) * 0.2f);
    } else if (sprite == "circle") {
        list.AddCircleFilled(c, r, col, 0);
    } else if (sprite == "ring") {
        // The stroke is 0.16 r wide around 0.92 r, so the ring covers 0.84 r to r and stays inside
        // the box.
        list.AddCircle(c, r * 0.92f, col, 0, r * 0.16f);
    } else if (sprite == "arrowLeft") {
        Arrow(list, mn, mx, -1, 0, col);
    } else if (sprite == "arrowRight") {
        Arrow(list, mn, mx, 1, 0, col);
    } else if (sprite == "arrowUp") {
        Arrow(list, mn, mx, 0, -1, col);
    } else if (sprite == "arrowDown") {
        Arrow(list, mn, mx, 0, 1, col);
    } else if (sprite == "pedal") {
        Pedal(list, mn, mx, col);
    } else if (sprite == "fuel") {
        FuelPump(list, mn, mx, col);
    } else if (sprite == "steeringWheel") {
        SteeringWheel(list, c, r, col);
    } else if (sprite == "gauge") {
        // With y downwards, angles grow clockwise on screen: the arc runs from the lower left
        // (135°) over the top to the lower right (405°), leaving a 90° gap at the bottom.
        list.PathArcTo(c, r * 0.9f, math::kPi * 0.75f, math::kPi * 2.25f, 0);
        list.PathStroke(col, 0, r * 0.14f);
    } else if (sprite.starts_with("file:")) {
        // A picture file; where it cannot be drawn, a plain box of its colour.
        const unsigned texture = fonts.picture ? fonts.picture(sprite.substr(5)) : 0;
        // The callback is tested before it is called because calling an empty std::function
        // throws; 0 therefore covers both a missing callback and a picture that failed.
        if (texture)
            list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)), mn,
                          mx, {0, 0}, {1, 1}, col);
        else
            list.AddRectFilled(mn, mx, col, std::min(w, h) * 0.08f);
    } else if (unsigned cp = IconCodepoint(sprite)) {
        ImFont* font = fonts.icons ? fonts.icons : ImGui::GetFont();
        // Zero-filled so that the bytes EncodeUtf8 writes are followed by a terminator.
        char utf8[5] = {};
        EncodeUtf8(cp, utf8);
        const float size = std::min(w, h) * 0.9f;
        // The glyph is measured first so it can be centred by its real extent, as icons differ in
        // width.
        const ImVec2 ext = font->CalcTextSizeA(size, FLT_MAX, 0.0f, utf8);
        list.AddText(font, size, {c.x - ext.x * 0.5f, c.y - ext.y * 0.5f}, col, utf8);
    } else {
        list.AddRectFilled(mn, mx, col);
    }
}

// Works in two passes: the text is first split into measured lines, then placed, because middle
// and lower alignment need the number of lines before the first one can be drawn.
void DrawText(ImDrawList& list, ImFont* font, float size, std::string_view text, ImVec2 mn,
              ImVec2 mx, TextAnchor alignment, ImU32 col, bool wrap) {
    if (!font || text.empty() || size <= 0 || (col & IM_COL32_A_MASK) == 0) return;
    // The arithmetic relies on the enum counting row by row, three columns to a row: 4 gives
    // column 1 and row 1, centred both ways.
    const int a = static_cast<int>(alignment);
    const int column = a % 3;  // 0 left, 1 centre, 2 right
    const int row = a / 3;     // 0 upper, 1 middle, 2 lower
    const float width = mx.x - mn.x;
    // The word-wrap call takes a scale relative to the font's native size, whereas the measuring
    // and drawing calls take the size itself.
    const float scale = size / font->FontSize;

    struct Line {
        const char* begin;
        const char* end;
        float width;
    };
    // Lines hold pointers into the caller's text rather than copies, so the text must stay alive
    // until the drawing loop ends.
    std::vector<Line> lines;
    const char* s = text.data();
    const char* end = text.data() + text.size();
    // Equality is allowed so that text ending in a newline still yields its empty last line: "a\n"
    // gives two lines, which counts for vertical alignment.
    while (s <= end) {
        const char* newline = std::find(s, end, '\n');
        const char* lineEnd = newline;
        if (wrap && width > 0) {
            const char* wrapAt = font->CalcWordWrapPositionA(scale, s, newline, width);
            // A break at s itself would add an empty line and make no progress, looping forever;
            // in that case the line runs on to the newline and may overflow the box.
            if (wrapAt > s && wrapAt < newline) lineEnd = wrapAt;
        }
        lines.push_back({s, lineEnd, font->CalcTextSizeA(size, FLT_MAX, 0.0f, s, lineEnd).x});
        if (lineEnd == end) break;
        // A real newline is skipped over, while a wrap continues from the break position, which
        // has no newline to consume.
        s = lineEnd == newline ? newline + 1 : lineEnd;
        // A wrapped line does not start with the space it broke at.
        if (lineEnd != newline)
            while (s < newline && *s == ' ') ++s;
        if (s > end) break;
    }
    // Lines are exactly one font size apart. Three lines of 20 in a box from 0 to 100 total 60, so
    // they start at 20 when centred and at 40 when lower.
    const float total = size * static_cast<float>(lines.size());
    float y = mn.y;
    if (row == 1) y = (mn.y + mx.y - total) * 0.5f;
    if (row == 2) y = mx.y - total;
    for (const Line& line : lines) {
        float x = mn.x;
        if (column == 1) x = (mn.x + mx.x - line.width) * 0.5f;
        if (column == 2) x = mx.x - line.width;
        // Empty lines draw nothing but still move y down, which keeps blank lines in the layout.
        if (line.end > line.begin) list.AddText(font, size, {x, y}, col, line.begin, line.end);
        y += size;
    }
}

namespace {

void DrawImage(ImDrawList& list, const GuiFonts& fonts, const Image& image, ImVec2 mn, ImVec2 mx) {
    const ImU32 col = ToImColor(image.drawColor());
    // Only filled images use the fill fields; other types draw the whole sprite whatever
    // fillAmount holds.
    if (image.imageType != ImageType::Filled) {
        DrawSprite(list, fonts, image.sprite, mn, mx, col);
        return;
    }
    const float amount = math::Clamp01(image.fillAmount);
    if (amount <= 0.0f) return;
    if (image.fillMethod == FillMethod::Radial360) {
        // A pie from the top, clockwise (origin 1: counter-clockwise).
        const ImVec2 c{(mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f};
        const float r = std::min(mx.x - mn.x, mx.y - mn.y) * 0.5f;
        // Minus a quarter turn points straight up with y downwards. An amount of 0.25 sweeps a
        // quarter turn clockwise and ends pointing right. The pie is a flat colour; the sprite is
        // not used here.
        const float start = -math::kPi * 0.5f;
        const float sweep = 2.0f * math::kPi * amount * (image.fillOrigin == 1 ? -1.0f : 1.0f);
        list.PathLineTo(c);
        list.PathArcTo(c, r, start, start + sweep, 0);
        list.PathFillConvex(col);
        return;
    }
    // The sprite is drawn at full size and cut by a clip rectangle, so a partial fill reveals part
    // of it instead of squeezing it.
    ImVec2 cmn = mn, cmx = mx;
    if (image.fillMethod == FillMethod::Horizontal) {
        // For a box from x = 100 to 300 and amount 0.25, w is 50: origin 1 shows 250 to 300, other
        // origins show 100 to 150.
        const float w = (mx.x - mn.x) * amount;
        if (image.fillOrigin == 1)
            cmn.x = mx.x - w;
        else
            cmx.x = mn.x + w;
    } else {
        const float h = (mx.y - mn.y) * amount;
        // Origin 0 fills from the bottom (the larger y in display units).
        if (image.fillOrigin == 1)
            cmx.y = mn.y + h;
        else
            cmn.y = mx.y - h;
    }
    // Passing true intersects with the clip rectangle already in force, so a fill cannot draw
    // outside it. The pop below must match this push, or later shapes would be clipped too.
    list.PushClipRect(cmn, cmx, true);
    DrawSprite(list, fonts, image.sprite, mn, mx, col);
    list.PopClipRect();
}

}  // namespace

// Draws the graphics in the order the event system gives, so later ones cover earlier ones. A
// scene without that service draws nothing.
void DrawCanvases(Scene& scene, ImDrawList& list, const GuiFonts& fonts, ImVec2 toDisplay) {
    UiEventSystem* events = scene.FindService<UiEventSystem>();
    if (!events) return;
    // Layout is requested before the draw order and the rectangles are read below.
    events->Layout();
    const float screenH = static_cast<float>(Screen::height());
    for (Graphic* g : events->GraphicsInDrawOrder()) {
        const RectTransform* rt = g->rectTransform();
        if (!rt) continue;
        const Rect r = rt->worldRect();
        // Canvas pixels grow upwards; the draw list's grow downwards.
        const ImVec2 mn{r.xMin() * toDisplay.x, (screenH - r.yMax()) * toDisplay.y};
        const ImVec2 mx{r.xMax() * toDisplay.x, (screenH - r.yMin()) * toDisplay.y};
        if (const auto* image = dynamic_cast<const Image*>(g)) {
            DrawImage(list, fonts, *image, mn, mx);
        } else if (const auto* text = dynamic_cast<const Text*>(g)) {
            // Bold text falls back to the regular font when no bold one is loaded, and then to
            // ImGui's current font.
            ImFont* font = text->bold && fonts.bold ? fonts.bold : fonts.regular;
            if (!font) font = ImGui::GetFont();
            // The font size goes through the canvas scale and the same display scale as the box,
            // so text keeps its proportion to its rectangle.
            const float size =
                static_cast<float>(text->fontSize) * rt->pixelScale().y * toDisplay.y;
            DrawText(list, font, size, text->text, mn, mx, text->alignment,
                     ToImColor(text->drawColor()), true);
        }
    }
}

}  // namespace gui_detail
