/*
 * Connects the pointer events of an EventTrigger on the same object to handlers that log them, and
 * brakes the car when a pointer enters the pedal. OnStart registers the handlers, so without a
 * trigger none of them is connected. The car's inputs change in the enter handler alone; the
 * others only write to the log.
 */
#include "controls/FrenPedalScript.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"
#include "vehicle/CarController.h"

KORAVEN_COMPONENT(FrenPedalScript);

void FrenPedalScript::Describe(TypeInfo& t) {
    t.Field("eventTrigger", &FrenPedalScript::eventTrigger);
    t.Field("ArabaNesnesi", &FrenPedalScript::ArabaNesnesi);
}

void FrenPedalScript::OnStart() {
    // Replaces any value the field was given with the trigger found on this object.
    eventTrigger = GetComponent<EventTrigger>();
    if (!eventTrigger) return;
    // The handlers capture this, so the component has to live as long as the trigger can call
    // them.
    setupEventListener(EventTriggerType::PointerClick,
                       [this](const PointerEventData& d) { ClickEvent(d); });
    setupEventListener(EventTriggerType::PointerDown,
                       [this](const PointerEventData& d) { PointerDownEvent(d); });
    setupEventListener(EventTriggerType::PointerUp,
                       [this](const PointerEventData& d) { PointerUpEvent(d); });
    setupEventListener(EventTriggerType::PointerEnter,
                       [this](const PointerEventData& d) { PointerEnterEvent(d); });
    setupEventListener(EventTriggerType::PointerExit,
                       [this](const PointerEventData& d) { PointerExitEvent(d); });
}

void FrenPedalScript::setupEventListener(EventTriggerType type, EventTrigger::Callback handler) {
    if (!eventTrigger) return;
    eventTrigger->AddEntry(type, std::move(handler));
}

// Joins name and text without a separator: an object named "Fren" logs "FrenPointer enter".
void FrenPedalScript::Yaz(const char* text) const {
    Log::Line(gameObject().name + text);
}

void FrenPedalScript::ClickEvent(const PointerEventData&) {
    Yaz("Tıklanma");
}

void FrenPedalScript::PointerDownEvent(const PointerEventData&) {
    Yaz("pointer aşağı");
}

void FrenPedalScript::PointerUpEvent(const PointerEventData&) {
    Yaz("Pointer yukarı");
}

// Entering is enough to brake, so a finger that slides onto the pedal works without a fresh press.
void FrenPedalScript::PointerEnterEvent(const PointerEventData&) {
    Yaz("Pointer enter");
    CarController* car = ArabaNesnesi ? ArabaNesnesi->GetComponent<CarController>() : nullptr;
    if (!car) return;
    // Gas is dropped first, so the car is not left with gas and brake both held by this call.
    car->Gaz = false;
    car->Fren = true;
}

void FrenPedalScript::PointerExitEvent(const PointerEventData&) {
    Yaz("Pointer çıkış");
}

void FrenPedalScript::OnPointerClickWithPointerData(const PointerEventData& data) {
    Log::Line(gameObject().name + " Pointer Tıklanma :" + data.ToString());
}
