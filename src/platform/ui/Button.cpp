/*
 * Turns pointer events into a tint and click callbacks, and reads and writes the colour block as
 * JSON. The down, up, enter and exit handlers only adjust two counters; state() combines those
 * with interactable and the scene's selection whenever it is asked. OnFrame then compares the
 * resulting colour with the running fade and moves the graphic's tint, so a handler never touches
 * a colour itself.
 */
#include "platform/ui/Button.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

KORAVEN_COMPONENT(Button);

namespace {
// Ties a JSON key to a ColorBlock member, so Read and Write loop over one table and cannot
// disagree on names.
struct ColorEntry {
    const char* name;
    Color ColorBlock::*member;
};
constexpr ColorEntry kColorEntries[] = {
    {"normalColor", &ColorBlock::normalColor},
    {"highlightedColor", &ColorBlock::highlightedColor},
    {"pressedColor", &ColorBlock::pressedColor},
    {"selectedColor", &ColorBlock::selectedColor},
    {"disabledColor", &ColorBlock::disabledColor},
};
}  // namespace

// Returns an empty string on success, otherwise an error prefixed with the key at fault. Absent
// keys leave `out` as it was, and members read before an error keep their new values.
std::string FieldCodec<ColorBlock>::Read(const Json& j, ColorBlock& out, LoadContext& ctx) {
    if (!j.is_object()) return "expected a colour block {\"normalColor\": [r, g, b, a], …}";
    for (const ColorEntry& e : kColorEntries) {
        if (const Json* v = json_view::Member(j, e.name)) {
            std::string err = FieldCodec<Color>::Read(*v, out.*e.member, ctx);
            if (!err.empty()) return std::string(e.name) + ": " + err;
        }
    }
    if (const Json* v = json_view::Member(j, "colorMultiplier")) {
        std::string err = FieldCodec<float>::Read(*v, out.colorMultiplier, ctx);
        if (!err.empty()) return "colorMultiplier: " + err;
    }
    if (const Json* v = json_view::Member(j, "fadeDuration")) {
        std::string err = FieldCodec<float>::Read(*v, out.fadeDuration, ctx);
        if (!err.empty()) return "fadeDuration: " + err;
    }
    return {};
}

void FieldCodec<ColorBlock>::Write(const ColorBlock& value, Json& out) {
    out = Json::object();
    for (const ColorEntry& e : kColorEntries)
        FieldCodec<Color>::Write(value.*e.member, out[e.name]);
    out["colorMultiplier"] = value.colorMultiplier;
    out["fadeDuration"] = value.fadeDuration;
}

void Button::Describe(TypeInfo& t) {
    // Buttons keep answering while the game is paused (the pause panel's own buttons).
    t.RunsWhilePaused();
    t.Field("interactable", &Button::interactable);
    t.Field("targetGraphic", &Button::targetGraphic);
    t.Field("colors", &Button::colors);
}

// The order of the tests is the priority: a held button that is also selected shows Pressed, then
// Selected once released, and hovering a selected button does not highlight it.
SelectionState Button::state() const {
    if (!interactable) return SelectionState::Disabled;
    if (pointersDown_ > 0) return SelectionState::Pressed;
    if (const UiEventSystem* events = scene().FindService<UiEventSystem>();
        events && events->selected() == &gameObject())
        return SelectionState::Selected;
    if (pointersInside_ > 0) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Button::targetTint() const {
    Color c = colors.normalColor;
    switch (state()) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    return c * colors.colorMultiplier;
}

void Button::ApplyTint(float dt, bool instant) {
    Graphic* graphic = targetGraphic.get();
    if (!graphic) return;
    const Color wanted = targetTint();
    // The first tint and instant ones skip the fade; setting the time to the full duration marks
    // it as finished.
    if (!tintStarted_ || instant) {
        graphic->tint = fadeFrom_ = fadeTo_ = wanted;
        fadeTime_ = colors.fadeDuration;
        tintStarted_ = true;
        return;
    }
    // Compared with the fade's goal, not the current tint, which differs throughout a fade and
    // would restart it each frame. Starting from the current tint avoids a jump: released halfway
    // from 1.0 to 0.784, the next fade begins at 0.892.
    if (wanted != fadeTo_) {
        fadeFrom_ = graphic->tint;
        fadeTo_ = wanted;
        fadeTime_ = 0.0f;
    }
    fadeTime_ += dt;
    // A duration of zero or less jumps to the goal instead of dividing by zero.
    const float t = colors.fadeDuration > 0.0f ? fadeTime_ / colors.fadeDuration : 1.0f;
    graphic->tint = LerpColor(fadeFrom_, fadeTo_, t);
}

void Button::OnSetUp() {
    if (!targetGraphic) targetGraphic = GetComponent<Image>();
    ApplyTint(0.0f, true);
}

// Colour fades run on real time, so a paused or slowed game still shows presses.
void Button::OnFrame() {
    ApplyTint(Time::unscaledDeltaTime(), false);
}

// A disabled button receives no up or exit events, so counts left standing would never come down.
// Clearing tintStarted_ makes the next tint after enabling snap instead of fading from white.
void Button::OnDisable() {
    pointersDown_ = 0;
    pointersInside_ = 0;
    if (Graphic* graphic = targetGraphic.get()) graphic->tint = Color::White();
    tintStarted_ = false;
}

void Button::OnPointerDown(const PointerEventData& data) {
    if (data.button != 0) return;
    // A count, not a flag: with two fingers down, lifting one leaves 1 and the button stays
    // Pressed.
    ++pointersDown_;
}

void Button::OnPointerUp(const PointerEventData& data) {
    // A release can arrive after OnDisable cleared the count; going to -1 would make the next
    // press look unpressed.
    if (data.button != 0 || pointersDown_ == 0) return;
    --pointersDown_;
}

void Button::OnPointerEnter(const PointerEventData&) {
    ++pointersInside_;
}

void Button::OnPointerExit(const PointerEventData&) {
    if (pointersInside_ > 0) --pointersInside_;
}

void Button::OnPointerClick(const PointerEventData& data) {
    if (data.button != 0 || !interactable || !isActiveAndEnabled()) return;
    // Iterates a copy because a listener may add or remove listeners; such changes take effect
    // from the next click.
    const std::vector<Listener> listeners = onClick_;
    for (const Listener& l : listeners)
        if (l) l();
}
