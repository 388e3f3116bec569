#pragma once
// A gamepad's analog travel on the player car, from the driving screen. The input layer already
// presses the arrow keys from the pad (the right trigger holds Up, the left Down, the stick Left
// and Right), which switches the car controller's pedals and steering on and off; this gives them
// their amount: the throttle or brake opens as far as the trigger is pulled, and the steering
// target follows the stick, also below the travel that presses an arrow.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class CarController;
class GameObject;

class GamepadKontrol final : public Component {
public:
    Ref<GameObject> ArabaNesnesi;  ///< the player car, found by the profile's car name
    float TetikOluBolge = 0.05f;   ///< 0..1, trigger travel below which it counts as released
    float CubukOluBolge = 0.15f;   ///< 0..1, stick travel below which it counts as centred

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;

private:
    Ref<CarController> controller_;
    bool steering_ = false;  ///< the stick set the steering target last frame
};
