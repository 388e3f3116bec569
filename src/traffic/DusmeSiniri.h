#pragma once
// The floor under a track: a car that has left the world and falls below `AltSinir` is
// stopped and put back on the road: at the nearest reset point when the track has them,
// else at this object's position and rotation (the track's start). So it neither falls
// for ever nor keeps scoring speed points in free fall.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class ArabaYenile;
class Rigidbody;

class DusmeSiniri final : public Component {
public:
    float AltSinir = -20.0f;  ///< m, world height below which the car is put back
    /// The car to watch; when empty, the player car named in the profile, found before
    /// the first frame.
    Ref<GameObject> ArabaNesnesi;

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFixedStep() override;

private:
    Ref<Rigidbody> body_;
    Ref<ArabaYenile> yenile_;
};
