#pragma once
// A gate across the road: the start/finish line or a checkpoint of a lap. The gate stands
// at its object's position, across the road; its forward axis is the way the lap is
// driven. A car passes it when its path between two physics steps crosses the gate's
// plane going forward, within the gate's width and height. Crossing the plane is tested
// on the path rather than with a trigger volume, so a car too fast to be inside a thin
// volume at any step still passes, and a car going the wrong way never does.

#include "platform/core/Component.h"
#include "platform/math/Math.h"

class KontrolNoktasi final : public Component {
public:
    float genislik = 24.0f;   ///< m, across the road, centred on the object
    float yukseklik = 12.0f;  ///< m, above and below the object (cars in the air still pass)

    /// Whether the path from `from` to `to` (world positions) crosses this gate going
    /// forward. `fraction` is then where along the path it crossed, 0..1.
    bool Gecildi(Vec3 from, Vec3 to, float& fraction) const;

    static void Describe(TypeInfo& t);
};
