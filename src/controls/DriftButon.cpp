/*
 * Switches the player car between two pairs of front and rear grips, together with its
 * tractionControl flag. The flag is the record of the mode: a press reads it from the car, inverts
 * it and applies the matching grips and tint. OnSetUp may first replace the pair for use outside
 * drift mode with the car's own values, which later presses then restore.
 */
#include "controls/DriftButon.h"

#include "controls/ToggleTints.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Button.h"
#include "profile/PlayerCar.h"
#include "vehicle/CarController.h"
#include "vehicle/Wheel.h"

KORAVEN_COMPONENT(DriftButon);

void DriftButon::Describe(TypeInfo& t) {
    t.Field("ArabaNesnesi", &DriftButon::ArabaNesnesi);
    t.Field("Renk", &DriftButon::Renk);
    t.Field("DriftAcikOn", &DriftButon::DriftAcikOn);
    t.Field("DriftAcikArka", &DriftButon::DriftAcikArka);
    t.Field("DriftKapaliOn", &DriftButon::DriftKapaliOn);
    t.Field("DriftKapaliArka", &DriftButon::DriftKapaliArka);
    t.Field("ArabaTutuslari", &DriftButon::ArabaTutuslari);
}

// Inactive objects are passed over, so a wheel that is inactive now keeps its old grip until a
// later pass.
void DriftButon::SetGrips(float front, float rear) {
    for (GameObject* go : scene().ActiveObjects()) {
        const bool isFront = go->name == "FRTeker" || go->name == "FLTeker";
        const bool isRear = go->name == "RRTeker" || go->name == "RLTeker";
        if (!isFront && !isRear) continue;
        if (Wheel* wheel = go->GetComponent<Wheel>()) wheel->grip = isFront ? front : rear;
    }
}

void DriftButon::Tint(const Color& color) {
    if (Button* button = gameObject().GetComponent<Button>()) {
        button->colors.normalColor = color;
        button->colors.highlightedColor = color;
    }
}

// The car's grips must be read before SetGrips writes to the wheels, or the values read back would
// be the scene's own.
void DriftButon::OnSetUp() {
    if (ArabaTutuslari)
        if (GameObject* car = scene().Find(profile::PlayerCarName()))
            for (Wheel* wheel : car->GetComponentsInChildren<Wheel>()) {
                // The left wheel stands for its axle: a grip of 1.2 on FLTeker becomes
                // DriftKapaliOn, and SetGrips then gives 1.2 to FRTeker too.
                if (wheel->gameObject().name == "FLTeker") DriftKapaliOn = wheel->grip;
                if (wheel->gameObject().name == "RLTeker") DriftKapaliArka = wheel->grip;
            }
    SetGrips(DriftKapaliOn, DriftKapaliArka);
}

void DriftButon::OnStart() {
    ArabaNesnesi = scene().Find(profile::PlayerCarName());
    Tint(toggle_tints::kDriftOff);
    SetGrips(DriftKapaliOn, DriftKapaliArka);
}

void DriftButon::OnPointerDown(const PointerEventData&) {
    CarController* car = ArabaNesnesi ? ArabaNesnesi->GetComponent<CarController>() : nullptr;
    if (!car) return;
    // Traction control on means drift mode is off, so this press enters it.
    if (car->tractionControl) {
        car->tractionControl = false;
        SetGrips(DriftAcikOn, DriftAcikArka);
        Tint(Renk.ToColor());
    } else {
        car->tractionControl = true;
        SetGrips(DriftKapaliOn, DriftKapaliArka);
        Tint(toggle_tints::kDriftOff);
    }
}
