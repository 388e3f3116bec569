/*
 * Sets the player car's tractionControl from a press and recolours a pair of buttons to show the
 * result. The name of the object carrying the component decides the direction, so a repeated press
 * on the same button sets the same state again instead of toggling it.
 */
#include "controls/ESPButon.h"

#include "controls/ToggleTints.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Button.h"
#include "vehicle/CarController.h"

KORAVEN_COMPONENT(ESP_Buton);

void ESP_Buton::Describe(TypeInfo& t) {
    t.Field("ESPButon", &ESP_Buton::ESPButon);
    t.Field("ESPOFFButon", &ESP_Buton::ESPOFFButon);
    t.Field("b", &ESP_Buton::b);
    t.Field("c", &ESP_Buton::c);
    t.Field("ArabaNesnesi", &ESP_Buton::ArabaNesnesi);
}

void ESP_Buton::OnStart() {
    if (ESPOFFButon) b = ESPOFFButon->GetComponent<Button>();
    if (ESPButon) c = ESPButon->GetComponent<Button>();
    if (gameObject().name == "ESPOff" && b) b->colors.normalColor = toggle_tints::kEspStartOff;
}

void ESP_Buton::OnPointerDown(const PointerEventData&) {
    const std::string& name = gameObject().name;
    const bool switchOff = name == "ESP" || name == "ESPAktif";
    if (!switchOff && name != "ESPOff") return;
    CarController* car = ArabaNesnesi ? ArabaNesnesi->GetComponent<CarController>() : nullptr;
    if (!car) return;
    car->tractionControl = !switchOff;
    // The car has been switched by now; a missing button only skips the recolouring.
    if (!b || !c) return;
    // Both buttons take the off button's other colours; only the normal colours differ.
    ColorBlock off = b->colors;
    // Both copies are taken before either button is written, so they start from the same colours.
    // After a press on "ESP", b gets the highlight and c the inactive colour.
    ColorBlock on = b->colors;
    off.normalColor = switchOff ? toggle_tints::kEspHighlight : toggle_tints::kEspInactive;
    on.normalColor = switchOff ? toggle_tints::kEspInactive : toggle_tints::kEspHighlight;
    b->colors = off;
    c->colors = on;
}
