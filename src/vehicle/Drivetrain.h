#pragma once
// The player car's engine, gearbox and differential. On top of the shared drivetrain
// (see DrivetrainCore.h) it cuts the engine when it over-revs, limits reverse, drops to
// 800 rpm on every shift up, and after each fixed step updates the engine-speed text, the
// engine-speed bar, the gear letter and the car's own reversing lamps.

#include "platform/core/Ref.h"
#include "vehicle/DrivetrainCore.h"

class Scrollbar;
class Text;

class Drivetrain final : public DrivetrainCore {
public:
    Drivetrain();

    Ref<Text> RPMNesnesi;
    Ref<Text> VitesNesnesi;
    Ref<Scrollbar> RPMGosterge;

    static void Describe(TypeInfo& t);

private:
    void AfterStep() override;
    void ShowEngineSpeed();
    void ShowGear();

    // What the HUD and the lamps show now, so that a step that changes nothing on screen
    // formats no text and walks no lamps (the first step always shows).
    bool shown_ = false;
    float shownRPM_ = 0.0f;
    int shownGear_ = 0;
    const Text* rpmLabel_ = nullptr;
    const Text* gearLabel_ = nullptr;
    const Scrollbar* rpmBar_ = nullptr;
};
