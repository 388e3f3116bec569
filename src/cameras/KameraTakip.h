#pragma once
// A camera view that rides with the player car: "Tampon" sits rigidly on the car at a
// point of its own (a bumper or bonnet view); "Yuksek" hangs high behind the car and
// trails it, slower in height than across the ground so the car rises in the view on a
// jump instead of the view jumping with it.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

class KameraTakip final : public Component {
public:
    std::string Mod = "Tampon";    ///< "Tampon": fixed on the car; "Yuksek": trailing high
    Vec3 Konum{0.0f, 0.9f, 1.2f};  ///< m, the view's point in the car's frame
    float BakisYuksekligi = 0.5f;  ///< m, the trailing view looks at this height on the car
    float Yumusaklik = 4.0f;       ///< 1/s, how fast the trailing view closes across
    float DikeyYumusaklik = 1.5f;  ///< 1/s, how fast it closes in height
    Ref<GameObject> Araba;         ///< the player car (found at set-up)

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnEnable() override;
    void OnLateFrame() override;

private:
    /// Puts the view where it belongs at once (on set-up and when it is switched to).
    void Snap();
    /// Where the view is heading for now.
    Vec3 Goal() const;
    /// Places the view at `at`, looking at the car.
    void Aim(Vec3 at);
};
