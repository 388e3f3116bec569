#include "controls/GamepadKontrol.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "profile/PlayerCar.h"
#include "vehicle/CarController.h"

KORAVEN_COMPONENT(GamepadKontrol);

void GamepadKontrol::Describe(TypeInfo& t) {
    t.Field("ArabaNesnesi", &GamepadKontrol::ArabaNesnesi);
    t.Field("TetikOluBolge", &GamepadKontrol::TetikOluBolge);
    t.Field("CubukOluBolge", &GamepadKontrol::CubukOluBolge);
}

void GamepadKontrol::OnStart() {
    ArabaNesnesi = scene().Find(profile::PlayerCarName());
    if (GameObject* car = ArabaNesnesi.get()) controller_ = car->GetComponent<CarController>();
}

void GamepadKontrol::OnFrame() {
    CarController* c = controller_.get();
    if (!c) return;
    const float gas = Input::GetGamepadAxis(GamepadAxis::RightTrigger);
    const float brake = Input::GetGamepadAxis(GamepadAxis::LeftTrigger);
    // Only while a pedal is held and its trigger is pulled: a pedal held by a key or a
    // finger keeps the amount its own control gives it.
    if (c->Gaz && gas > TetikOluBolge)
        c->ThrottleDegeri = std::min(gas, 1.0f);
    else if (c->Fren && !c->Gaz && brake > TetikOluBolge)
        c->ThrottleDegeri = std::min(brake, 1.0f);

    const float stick = Input::GetGamepadAxis(GamepadAxis::LeftX);
    if (std::fabs(stick) > CubukOluBolge) {
        // The dead zone is taken out, so the target starts from zero at its edge.
        const float travel = (std::fabs(stick) - CubukOluBolge) / (1.0f - CubukOluBolge);
        c->steerInput = std::copysign(std::min(travel, 1.0f), stick);
        steering_ = true;
    } else if (steering_) {
        // Back in the centre: a stick that never pressed an arrow has no release to centre it.
        c->steerInput = 0.0f;
        steering_ = false;
    }
}
