#pragma once
// The immediate-mode GUI of the GUI pass: components call these inside OnGui() to draw
// labels, buttons, text fields and pictures for this frame only. Rectangles are in
// screen pixels with the origin at the top-left corner, y downwards.
//
// Without a window (headless runs) the calls are accepted, draw nothing and report no
// clicks; each frame's calls are kept in Gui::FrameCalls() so tests can read what was
// laid out.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/math/Color.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"

/// How GUI text and buttons look. A style set in a scene is a "skin".
struct GuiStyle {
    int fontSize = 0;  ///< px; 0 uses the default (13 px)
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color textColor = Color::White();  ///< components above 1 draw at full intensity
    bool bold = false;
    /// A button's background: a shape or icon name as for UI images (empty: a plain
    /// rounded box), and its colour.
    std::string background;
    Color backgroundColor{0.25f, 0.25f, 0.25f, 0.85f};
    Color pressedColor{0.45f, 0.45f, 0.45f, 0.95f};

    friend bool operator==(const GuiStyle&, const GuiStyle&) = default;
};

/// {"fontSize": 20, "alignment": 4, "textColor": [1, 1, 1, 1], "bold": false,
///  "background": "arrowLeft", "backgroundColor": […], "pressedColor": […]}; members
/// left out keep their defaults.
template <>
struct FieldCodec<GuiStyle> {
    static std::string Read(const Json& j, GuiStyle& out, LoadContext& ctx);
    static void Write(const GuiStyle& value, Json& out);
};

/// One GUI call of the current frame, as laid out.
struct GuiCall {
    enum class Kind { Label, Button, TextField, Texture } kind = Kind::Label;
    Rect rect;
    std::string text;  ///< the label, caption or field text; the texture's name
    GuiStyle style;
    Color color;  ///< Gui::color when the call was made
};

struct Gui {
    /// Multiplies the colour of everything drawn after it is set; reset to white at the
    /// start of every GUI pass.
    static inline Color color = Color::White();
    /// The style buttons use when none is passed; reset to null every GUI pass.
    static inline const GuiStyle* skin = nullptr;

    static void Label(Rect rect, std::string_view text, const GuiStyle& style);
    /// Draws a button; true in the frame it is clicked (pressed and released over it).
    static bool Button(Rect rect, std::string_view text, const GuiStyle* skin = nullptr);
    /// A one-line editable text box; returns the text after this frame's typing.
    static std::string TextField(Rect rect, std::string text, const GuiStyle* style = nullptr);
    /// Draws a picture stretched over the rectangle: a shape or icon name as for UI
    /// images ("roundedRect", "fa:car", …), tinted by Gui::color.
    static void DrawTexture(Rect rect, std::string_view texture);

    /// This frame's calls, in order (cleared when the GUI pass starts).
    static const std::vector<GuiCall>& FrameCalls();
};
