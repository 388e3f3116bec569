#pragma once
// A wheel set's tyre: each set ("Teker1".."Teker4") carries its own grip, a share of the
// tyre force on top of the grip the car is tuned with (and whatever the driving aids make
// of it), so a set that states "Tutuş +5%" grips five per cent harder in every mode.
//
// The share is fitted before the first frame, on the wheel the set hangs from, and only
// when the set is the one on show on that wheel (a scene without the fitted-parts pass
// shows every set and keeps the stock tyre) and the wheel belongs to the player's car, so
// the computer cars that carry the same wheel models keep their own grip.

#include "platform/core/Component.h"

class TekerSeti final : public Component {
public:
    float TutusCarpani = 1.0f;  ///< the tyre's grip share: 1 stock, 1.05 for "Tutuş +5%"

    static void Describe(TypeInfo& t);
    void OnStart() override;
};
