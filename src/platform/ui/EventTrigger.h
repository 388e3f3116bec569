#pragma once
// Routes every pointer event of its element to callbacks added at run time. Each entry
// has one event type and a list of callbacks; an event calls the callbacks of every
// entry of its type, in the order the entries were added.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    BeginDrag = 13,
    EndDrag = 14,
};

class EventTrigger final : public Component,
                           public IPointerEnterHandler,
                           public IPointerExitHandler,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler {
public:
    using Callback = std::function<void(const PointerEventData&)>;
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        std::vector<Callback> callback;
    };

    std::vector<Entry> triggers;

    /// Appends an entry of this type holding exactly this callback.
    void AddEntry(EventTriggerType type, Callback callback);

    void OnPointerEnter(const PointerEventData& data) override {
        Fire(EventTriggerType::PointerEnter, data);
    }
    void OnPointerExit(const PointerEventData& data) override {
        Fire(EventTriggerType::PointerExit, data);
    }
    void OnPointerDown(const PointerEventData& data) override {
        Fire(EventTriggerType::PointerDown, data);
    }
    void OnPointerUp(const PointerEventData& data) override {
        Fire(EventTriggerType::PointerUp, data);
    }
    void OnPointerClick(const PointerEventData& data) override {
        Fire(EventTriggerType::PointerClick, data);
    }
    void OnBeginDrag(const PointerEventData& data) override {
        Fire(EventTriggerType::BeginDrag, data);
    }
    void OnDrag(const PointerEventData& data) override { Fire(EventTriggerType::Drag, data); }
    void OnEndDrag(const PointerEventData& data) override { Fire(EventTriggerType::EndDrag, data); }

private:
    void Fire(EventTriggerType type, const PointerEventData& data);
};
