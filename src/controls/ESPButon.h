#pragma once
// The ESP switch of the driving screen: two buttons, "ESP" (switches the ESP off) and
// "ESPOff" (switches it on), each carrying this component. The button that names the state
// now in force is lit, the other is black. At scene start the ESP is on and the off button
// shows a half-transparent highlight.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class Button;

class ESP_Buton final : public Component, public IPointerDownHandler {
public:
    Ref<GameObject> ESPButon;      ///< the button that names the ESP-on state
    Ref<GameObject> ESPOFFButon;   ///< the button that names the ESP-off state
    Ref<Button> b;                 ///< the button of ESPOFFButon (found at start)
    Ref<Button> c;                 ///< the button of ESPButon (found at start)
    Ref<GameObject> ArabaNesnesi;  ///< the player car

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnPointerDown(const PointerEventData& data) override;
};
