/*
 * Flips tilt steering on the player car at each press and keeps the screen in step with it. The
 * state lives in the car's SensorAcik flag, not in the button, so a press reads that flag first
 * and then sets the flag, both object sets and the tint together. Setup and start show the off
 * state without writing the flag, so they count on a car that begins with tilt off.
 */
#include "controls/SensorButon.h"

#include "controls/ToggleTints.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Button.h"
#include "profile/PlayerCar.h"
#include "vehicle/CarController.h"

KORAVEN_COMPONENT(SensorButon);

namespace {
void SetAllActive(const std::vector<Ref<GameObject>>& objects, bool active) {
    for (const Ref<GameObject>& go : objects)
        if (go) go->SetActive(active);
}
}  // namespace

void SensorButon::Describe(TypeInfo& t) {
    t.Field("ArabaNesnesi", &SensorButon::ArabaNesnesi);
    t.Field("AcikkenKapanacakNesneler", &SensorButon::AcikkenKapanacakNesneler);
    t.Field("KapaliykenAcilacakNesneler", &SensorButon::KapaliykenAcilacakNesneler);
    t.Field("Renk", &SensorButon::Renk);
}

// Sets the highlighted colour as well, so the state's tint stays the same while the button is
// highlighted.
void SensorButon::Tint(const Color& color) {
    if (Button* button = gameObject().GetComponent<Button>()) {
        button->colors.normalColor = color;
        button->colors.highlightedColor = color;
    }
}

// Tilt steering starts off: the screen shows the set meant for button steering.
void SensorButon::OnSetUp() {
    Tint(toggle_tints::kSensorOff);
    SetAllActive(KapaliykenAcilacakNesneler, false);
    SetAllActive(AcikkenKapanacakNesneler, true);
}

void SensorButon::OnStart() {
    ArabaNesnesi = scene().Find(profile::PlayerCarName());
    Tint(toggle_tints::kSensorOff);
}

void SensorButon::OnPointerDown(const PointerEventData&) {
    CarController* car = ArabaNesnesi ? ArabaNesnesi->GetComponent<CarController>() : nullptr;
    // Without a car controller nothing is switched, so the screen cannot claim a tilt state no car
    // has.
    if (!car) return;
    if (car->SensorAcik) {
        car->SensorAcik = false;
        SetAllActive(AcikkenKapanacakNesneler, true);
        SetAllActive(KapaliykenAcilacakNesneler, false);
        Tint(toggle_tints::kSensorOff);
    } else {
        car->SensorAcik = true;
        SetAllActive(AcikkenKapanacakNesneler, false);
        SetAllActive(KapaliykenAcilacakNesneler, true);
        Tint(Renk.ToColor());
    }
}
