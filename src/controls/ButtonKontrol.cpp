#include "controls/ButtonKontrol.h"

#include <algorithm>

#include "profile/PlayerCar.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "vehicle/CarController.h"

KORAVEN_COMPONENT(ButtonKontrol);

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
    } else if (ButonAdı == "SagYon") {
        car->steerInput = 1.0f;
    } else if (ButonAdı == "SolYon") {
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
    } else if (ButonAdı == "SagYon" || ButonAdı == "SolYon") {
        car->steerInput = 0.0f;
    } else if (ButonAdı == "ElFreni") {
        car->HandBrakeKey = false;
    }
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
