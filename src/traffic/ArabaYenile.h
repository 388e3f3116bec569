#pragma once
// Puts the player car back on the road: the reset point nearest to the car (a child of
// this object) is found, the car is set on its wheels with its heading kept, 1.5 m above
// that point, and its velocity is cleared. The refresh button calls Yenile(); the
// kill height under a track and the overturn watch call it too.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

class GameObject;
class Transform;

class ArabaYenile final : public Component {
public:
    Ref<GameObject> ArabaNesnesi;      ///< the player car, looked up at each reset
    Vec3 SimdikiPozisyon{0.0f};        ///< m, the car's position when the reset was asked for
    Quat SimdikiRotasyon{1, 0, 0, 0};  ///< the car's rotation when the reset was asked for
    Ref<Transform> YolNoktaları;       ///< this object; its children are the reset points
    float EnYakınMesafe = 1000.0f;     ///< m, distance to the nearest reset point found
    Ref<Transform> EnYakınYolNoktası;  ///< the nearest reset point found
    Vec3 LastPos{0.0f};                ///< m, kept for editor drawing only

    /// Resets the player car onto the nearest reset point (the world origin when none
    /// lies within 1000 m).
    void Yenile();

    /// The upright rotation with the heading of `q`: its pitch and roll removed. A car
    /// turned exactly upside down keeps the heading its nose points to.
    static Quat UprightHeading(const Quat& q);

    static void Describe(TypeInfo& t);
};
