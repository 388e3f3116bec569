/*
 * Builds UI elements from code in layers: Element creates the child and its RectTransform, and the
 * other builders call it first and then add their own components to the object it returns.
 * MakeButton also nests an icon or a Label inside its own element. The decorative parts give up
 * raycasts, so a press on a caption or icon is left to the button beneath.
 */
#include "scenes/UiKit.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/CeviriMetni.h"

namespace uikit {

GameObject* Element(GameObject* parent, std::string_view name, const Place& place) {
    GameObject* go = parent->CreateChild(std::string(name));
    auto* rect = go->AddComponent<RectTransform>();
    // Both anchors share one point, so the rectangle does not stretch with its parent and
    // sizeDelta is its plain size.
    rect->anchorMin = rect->anchorMax = place.anchor;
    rect->pivot = place.pivot;
    rect->anchoredPosition = place.position;
    rect->sizeDelta = place.size;
    rect->Sync();
    return go;
}

GameObject* Backdrop(GameObject* parent, std::string_view name, const Place& place, Color color) {
    GameObject* go = Element(parent, name, place);
    auto* image = go->AddComponent<Image>();
    image->sprite = "roundedRect";
    image->color = color;
    image->raycastTarget = false;
    return go;
}

Text* Label(GameObject* parent, std::string_view name, const Place& place, std::string_view key,
            int fontSize, int alignment) {
    GameObject* go = Element(parent, name, place);
    auto* text = go->AddComponent<Text>();
    text->fontSize = fontSize;
    text->alignment = static_cast<TextAnchor>(alignment);
    text->color = Color::White();
    text->raycastTarget = false;
    // Without a key no CeviriMetni is attached, and the caller fills in the returned Text.
    if (!key.empty()) go->AddComponent<CeviriMetni>()->Anahtar = std::string(key);
    return text;
}

Button* MakeButton(GameObject* parent, std::string_view name, const Place& place,
                   std::string_view key, std::function<void()> onClick, Color color,
                   std::string_view icon) {
    GameObject* go = Element(parent, name, place);
    auto* image = go->AddComponent<Image>();
    image->sprite = "roundedRect";
    image->color = color;
    auto* button = go->AddComponent<Button>();
    button->AddOnClick(std::move(onClick));
    const Place fill{.size = place.size};
    if (!icon.empty()) {
        // An icon takes precedence and `key` goes unused. Its square side is 0.6 of the button's
        // height: 54 for a height of 90.
        GameObject* mark =
            Element(go, "Ikon", {.size = {place.size.y * 0.6f, place.size.y * 0.6f}});
        auto* glyph = mark->AddComponent<Image>();
        glyph->sprite = std::string(icon);
        glyph->raycastTarget = false;
    } else {
        // The font size follows the height and is truncated: 90 * 0.42 = 37.8 gives 37.
        Label(go, "Yazi", fill, key, static_cast<int>(place.size.y * 0.42f));
    }
    return button;
}

}  // namespace uikit
