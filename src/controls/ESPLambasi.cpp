/*
 * Copies the car's ESP flag into the normal colour of this object's button each frame.
 */
#include "controls/ESPLambasi.h"

#include "controls/ToggleTints.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Button.h"
#include "profile/PlayerCar.h"
#include "vehicle/CarController.h"

KORAVEN_COMPONENT(ESPLambası);

void ESPLambası::Describe(TypeInfo& t) {
    t.Field("ArabaNesnesi", &ESPLambası::ArabaNesnesi);
    t.Field("Renk", &ESPLambası::Renk);
}

void ESPLambası::OnFrame() {
    // Looking the car up again each frame picks up one that appears or is replaced after the scene
    // has started.
    ArabaNesnesi = scene().Find(profile::PlayerCarName());
    const CarController* car = ArabaNesnesi ? ArabaNesnesi->GetComponent<CarController>() : nullptr;
    Button* lamp = gameObject().GetComponent<Button>();
    if (!car || !lamp) return;
    lamp->colors.normalColor = car->ESP ? toggle_tints::kLampLit : Renk.ToColor();
}
