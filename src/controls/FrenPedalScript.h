#pragma once
// A brake pedal wired through the element's event trigger. It logs every pointer event
// it gets, as the pedal's name followed by what happened, and puts the brake on (and
// the gas off) as soon as a pointer enters it. It never takes the brake off itself.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/EventTrigger.h"

class FrenPedalScript final : public Component {
public:
    Ref<EventTrigger> eventTrigger;  ///< the event trigger on the same object
    Ref<GameObject> ArabaNesnesi;    ///< the car whose controller the brake acts on

    /// Appends one entry of this event type holding exactly this handler.
    void setupEventListener(EventTriggerType type, EventTrigger::Callback handler);

    void ClickEvent(const PointerEventData& data);
    void PointerDownEvent(const PointerEventData& data);
    void PointerUpEvent(const PointerEventData& data);
    void PointerEnterEvent(const PointerEventData& data);
    void PointerExitEvent(const PointerEventData& data);
    /// Logs the pointer's details; not wired by the pedal itself, for a scene to bind.
    void OnPointerClickWithPointerData(const PointerEventData& data);

    static void Describe(TypeInfo& t);
    void OnStart() override;

private:
    void Yaz(const char* text) const;
};
