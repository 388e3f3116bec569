#pragma once
// A scrollbar, used by the game as a bar gauge: the handle's length along the bar is
// size (0..1) of the bar's sliding area, and value (0..1) places it. The handle is a
// child element (usually an Image) whose anchors the scrollbar sets every frame.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class RectTransform;

enum class ScrollbarDirection {
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3
};

class Scrollbar final : public Component {
public:
    Ref<RectTransform> handleRect;
    ScrollbarDirection direction = ScrollbarDirection::LeftToRight;

    /// Handle length as a fraction of the bar, always within 0..1.
    float size() const;
    void SetSize(float size);
    /// Handle position along the free part of the bar, always within 0..1.
    float value() const;
    void SetValue(float value);

    /// Sets the handle's anchors from size, value and direction.
    void UpdateHandle();

    static void Describe(TypeInfo& t);
    void OnSetUp() override;
    void OnLateFrame() override;

private:
    float size_ = 0.2f;
    float value_ = 0.0f;
};
