#pragma once
// Building the game's own panels (settings, pause, hints) in code from a few parts: a
// rectangle, a rounded backdrop, a label whose text comes from the string tables, and a
// button with a caption. Sizes are canvas units; anchors as for any UI element.

#include <functional>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Math.h"

class Button;
class GameObject;
class Text;

namespace uikit {

struct Place {
    Vec2 anchor{0.5f, 0.5f};  ///< anchorMin = anchorMax
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0.0f};  ///< canvas units from the anchor
    Vec2 size{100.0f, 100.0f};
};

/// A child element with a rectangle.
GameObject* Element(GameObject* parent, std::string_view name, const Place& place);
/// A child with a rounded backdrop of this colour (it takes no pointer).
GameObject* Backdrop(GameObject* parent, std::string_view name, const Place& place, Color color);
/// A label; with `key` its text follows the current language, otherwise it is `text`.
Text* Label(GameObject* parent, std::string_view name, const Place& place, std::string_view key,
            int fontSize, int alignment = 4);
/// A button with a caption from the string tables (or an icon sprite when `icon` is set),
/// calling `onClick` on every click.
Button* MakeButton(GameObject* parent, std::string_view name, const Place& place,
                   std::string_view key, std::function<void()> onClick, Color color,
                   std::string_view icon = {});

}  // namespace uikit
