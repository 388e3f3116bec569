#pragma once
// Pointer events of the UI: what a press, release, drag, enter, exit or click carries,
// and the handler interfaces a component implements to receive them. The event system
// (EventSystem.h) calls them on the components of the element under the pointer, or of
// its nearest ancestor that implements the handler.

#include <string>

#include "platform/core/Ref.h"
#include "platform/math/Math.h"

class GameObject;

struct PointerEventData {
    static constexpr int kMouse = -1;

    int pointerId = kMouse;    ///< -1 the mouse, a touch's fingerId, scripted pointers below -1
    Vec2 position{0.0f};       ///< px, screen position now (origin bottom-left)
    Vec2 delta{0.0f};          ///< px, movement since the previous frame
    Vec2 pressPosition{0.0f};  ///< px, where the pointer went down
    int button = 0;            ///< mouse button; 0 for touches and scripted pointers
    int clickCount = 0;        ///< clicks in a row on the same element
    bool dragging = false;     ///< moved past the drag threshold while held
    bool eligibleForClick = false;  ///< still able to click on release
    /// The element the press went to (a down or click handler), the one under the
    /// pointer now, and the one the pointer last entered.
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerCurrent;
    Ref<GameObject> pointerEnter;

    /// One line for logs: id, position, press position, delta, button.
    std::string ToString() const;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};
