/*
 * Turns size and value into anchors on the handle, which RectTransform then resolves into a
 * rectangle. Only the axis of the bar is written; the other keeps its anchors.
 */
#include "platform/ui/Scrollbar.h"

#include "platform/core/TypeInfo.h"
#include "platform/ui/RectTransform.h"

KORAVEN_COMPONENT(Scrollbar);

void Scrollbar::Describe(TypeInfo& t) {
    t.Field("handleRect", &Scrollbar::handleRect);
    t.Field("direction", &Scrollbar::direction);
    t.Field("size", &Scrollbar::size_);
    t.Field("value", &Scrollbar::value_);
}

// Clamped on reading too, since the registered field can hold a value that never went through
// SetSize().
float Scrollbar::size() const {
    return math::Clamp01(size_);
}
void Scrollbar::SetSize(float size) {
    size_ = math::Clamp01(size);
}
float Scrollbar::value() const {
    return math::Clamp01(value_);
}
void Scrollbar::SetValue(float value) {
    value_ = math::Clamp01(value);
}

void Scrollbar::UpdateHandle() {
    RectTransform* handle = handleRect.get();
    if (!handle) return;
    const int axis =
        direction == ScrollbarDirection::LeftToRight || direction == ScrollbarDirection::RightToLeft
            ? 0
            : 1;
    const bool reversed = direction == ScrollbarDirection::RightToLeft ||
                          direction == ScrollbarDirection::TopToBottom;
    const float s = size();
    // Size 0.2 and value 0.5 give 0.4, so the handle spans 0.4 to 0.6.
    const float movement = value() * (1.0f - s);
    if (reversed) {
        // Mirrored: a movement of 0.2 with size 0.2 spans 0.6 to 0.8.
        handle->anchorMin[axis] = 1.0f - movement - s;
        handle->anchorMax[axis] = 1.0f - movement;
    } else {
        handle->anchorMin[axis] = movement;
        handle->anchorMax[axis] = movement + s;
    }
}

void Scrollbar::OnSetUp() {
    size_ = size();
    value_ = value();
    UpdateHandle();
}

// Runs each late frame, so anchors set elsewhere on this axis are overwritten.
void Scrollbar::OnLateFrame() {
    UpdateHandle();
}
