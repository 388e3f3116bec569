#pragma once
// Watches the player car for lying on its roof or its side: once it has stayed tipped
// over for `Sure` seconds of game time, the reset points' ArabaYenile on this object puts
// it back on its wheels on the road, and its spin is stopped, so a player is never stuck.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class ArabaYenile;
class GameObject;
class Rigidbody;

class DevrilmeKontrol final : public Component {
public:
    float Sure = 3.0f;  ///< s of game time tipped over before the reset
    /// Cosine of the largest tilt still counted as upright: 0.35 is about 70 degrees.
    float DikEsik = 0.35f;
    float Gecen = 0.0f;  ///< s the car has been tipped over so far
    /// The car to watch; when empty, the player car named in the profile, found before
    /// the first frame.
    Ref<GameObject> ArabaNesnesi;

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;

private:
    Ref<ArabaYenile> yenile_;
    Ref<Rigidbody> body_;
};
