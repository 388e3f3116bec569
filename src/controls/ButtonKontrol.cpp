#include "controls/ButtonKontrol.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "profile/PlayerCar.h"
#include "vehicle/CarController.h"

KORAVEN_COMPONENT(ButtonKontrol);

namespace {
constexpr const char* kSteerRight = "SagYon";
constexpr const char* kSteerLeft = "SolYon";
}  // namespace

void ButtonKontrol::Describe(TypeInfo& t) {
    t.Field("ArabaNesnesi", &ButtonKontrol::ArabaNesnesi);
    t.Field("ButonAdı", &ButtonKontrol::ButonAdı);
}

void ButtonKontrol::OnStart() {
    ArabaNesnesi = scene().Find(profile::PlayerCarName());
}

CarController* ButtonKontrol::Controller() const {
    return ArabaNesnesi ? ArabaNesnesi->GetComponent<CarController>() : nullptr;
}

void ButtonKontrol::Bas() {
    CarController* car = Controller();
    if (!car) return;
    if (ButonAdı == "GazPedalı") {
        car->Gaz = true;
    } else if (ButonAdı == "FrenPedalı") {
        car->Fren = true;
        car->ThrottleDegeri = 1.0f;
        car->ThrottleInputDegeri = -1.0f;
    } else if (ButonAdı == kSteerRight) {
        car->steerInput = 1.0f;
    } else if (ButonAdı == kSteerLeft) {
        car->steerInput = -1.0f;
    } else if (ButonAdı == "ElFreni") {
        car->HandBrakeKey = true;
    }
}

void ButtonKontrol::Birak() {
    CarController* car = Controller();
    if (!car) return;
    if (ButonAdı == "GazPedalı") {
        // A gas button is held like a pedal: lifting the finger lets go of the gas.
        car->Gaz = false;
    } else if (ButonAdı == "FrenPedalı") {
        car->Fren = false;
        car->ThrottleDegeri = 0.0f;
        car->ThrottleInputDegeri = 1.0f;
    } else if (ButonAdı == kSteerRight || ButonAdı == kSteerLeft) {
        car->steerInput = HeldSteering();
    } else if (ButonAdı == "ElFreni") {
        car->HandBrakeKey = false;
    }
}

float ButtonKontrol::HeldSteering() const {
    // As with the arrow keys, letting go of one steering button while a finger still holds
    // a steering button of the same car steers the held way; with none held, straight.
    for (GameObject* go : scene().ActiveObjects())
        for (const ButtonKontrol* button : go->GetComponents<ButtonKontrol>()) {
            if (button->pointers_.empty() || button->ArabaNesnesi.get() != ArabaNesnesi.get())
                continue;
            if (button->ButonAdı == kSteerRight) return 1.0f;
            if (button->ButonAdı == kSteerLeft) return -1.0f;
        }
    return 0.0f;
}

void ButtonKontrol::OnPointerDown(const PointerEventData& data) {
    if (std::find(pointers_.begin(), pointers_.end(), data.pointerId) == pointers_.end())
        pointers_.push_back(data.pointerId);
    Bas();
}

void ButtonKontrol::OnDrag(const PointerEventData&) {
    Bas();
}

void ButtonKontrol::OnPointerUp(const PointerEventData& data) {
    std::erase(pointers_, data.pointerId);
    Birak();
}

void ButtonKontrol::OnDisable() {
    // A hidden button never hears its fingers lift; let go now so no input sticks.
    if (pointers_.empty()) return;
    pointers_.clear();
    Birak();
}
