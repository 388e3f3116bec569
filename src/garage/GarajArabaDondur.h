#pragma once
// The turntable: turns its object slowly about the vertical axis, or by a one-finger
// horizontal drag in the middle of the screen (1.5° per pixel, against the finger). A
// click or a single finger in the central region stops the automatic spin; a right click
// or a second finger there starts it again. Runs after every other update of the frame.

#include "platform/core/Component.h"

class GarajArabaDondur final : public Component {
public:
    bool ButonSağ = true;    ///< the automatic spin is on
    float DonusHizi = 3.0f;  ///< °/s, automatic spin rate
    float x = 0.0f;          ///< °, the last drag rotation

    static void Describe(TypeInfo& t);
    void OnLateFrame() override;
};
