#pragma once
// A pressable UI control. It tints its target graphic by state with its colour block:
// normal, highlighted (pointer over it), pressed (held), selected (last pressed, until
// another press elsewhere) and disabled (not interactable). Colours are multiplied by
// colorMultiplier and blended over fadeDuration seconds of real time. A click (press
// and release over the button) calls the onClick listeners.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeInfo.h"
#include "platform/math/Color.h"
#include "platform/ui/PointerEvents.h"

class Graphic;

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.961f, 0.961f, 0.961f, 1.0f};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    Color selectedColor{0.961f, 0.961f, 0.961f, 1.0f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;  ///< s

    friend bool operator==(const ColorBlock&, const ColorBlock&) = default;
};

/// {"normalColor": [r, g, b, a], …, "colorMultiplier": 1, "fadeDuration": 0.1};
/// members left out keep their defaults.
template <>
struct FieldCodec<ColorBlock> {
    static std::string Read(const Json& j, ColorBlock& out, LoadContext& ctx);
    static void Write(const ColorBlock& value, Json& out);
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Button final : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerClickHandler {
public:
    bool interactable = true;
    /// The graphic the colours tint; the image on the same object when not set.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    using Listener = std::function<void()>;
    /// Adds a listener called on every click while interactable.
    void AddOnClick(Listener listener) { onClick_.push_back(std::move(listener)); }
    void RemoveAllOnClick() { onClick_.clear(); }

    SelectionState state() const;
    /// The tint the state asks for (colour times multiplier), before fading.
    Color targetTint() const;

    static void Describe(TypeInfo& t);
    void OnSetUp() override;
    void OnFrame() override;
    void OnDisable() override;

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

private:
    /// Moves the target's tint towards targetTint(); at once when `instant`.
    void ApplyTint(float dt, bool instant);

    std::vector<Listener> onClick_;
    int pointersDown_ = 0;
    int pointersInside_ = 0;
    Color fadeFrom_ = Color::White();
    Color fadeTo_ = Color::White();
    float fadeTime_ = 0.0f;
    bool tintStarted_ = false;
};
