/*
 * Places a view relative to the player car, after finding the car by name at start. Every mode
 * other than "Yuksek" copies the car's rotation and a fixed point on it each late frame; "Yuksek"
 * eases its position and then turns to face the car. Without a car the view stays put.
 */
#include "cameras/KameraTakip.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "profile/PlayerCar.h"

KORAVEN_COMPONENT(KameraTakip);

void KameraTakip::Describe(TypeInfo& t) {
    t.Field("Mod", &KameraTakip::Mod);
    t.Field("Konum", &KameraTakip::Konum);
    t.Field("BakisYuksekligi", &KameraTakip::BakisYuksekligi);
    t.Field("Yumusaklik", &KameraTakip::Yumusaklik);
    t.Field("DikeyYumusaklik", &KameraTakip::DikeyYumusaklik);
    t.Field("Araba", &KameraTakip::Araba);
}

void KameraTakip::OnStart() {
    const std::string car = profile::PlayerCarName();
    Araba = scene().Find(car);
    if (!Araba) Log::Line("KameraTakip: no player car " + car + " for " + gameObject().Path());
    if (Mod != "Tampon" && Mod != "Yuksek")
        Log::Line("KameraTakip: " + gameObject().Path() + " has an unknown Mod \"" + Mod +
                  "\"; it rides on the car");
    Snap();
}

void KameraTakip::OnEnable() {
    // Coming back into use, a trailing view would otherwise glide in from where it was left. While
    // Araba is still empty, OnStart does the placing.
    if (Araba) Snap();
}

Vec3 KameraTakip::Goal() const {
    const Transform& car = Araba->transform();
    if (Mod != "Yuksek") return car.TransformPoint(Konum);
    // Behind by the car's heading only, so the view does not roll or pitch with the body.
    const Quat heading = math::FromEuler({0.0f, car.eulerAngles().y, 0.0f});
    return car.position() + heading * Konum;
}

void KameraTakip::Snap() {
    if (!Araba) return;
    if (Mod != "Yuksek")
        transform().SetPositionAndRotation(Goal(), Araba->transform().rotation());
    else
        Aim(Goal());
}

void KameraTakip::Aim(Vec3 at) {
    const Vec3 look = Araba->transform().position() + Vec3(0.0f, BakisYuksekligi, 0.0f) - at;
    // Too short a line has no direction to normalise, so the view keeps its old place and
    // rotation.
    if (math::Length(look) < 1e-4f) return;
    transform().SetPositionAndRotation(at, math::LookRotation(math::Normalize(look)));
}

void KameraTakip::OnLateFrame() {
    if (!Araba) return;
    const Transform& car = Araba->transform();
    if (Mod != "Yuksek") {
        transform().SetPositionAndRotation(Goal(), car.rotation());
        return;
    }
    const float dt = Time::deltaTime();
    const Vec3 goal = Goal();
    Vec3 at = transform().position();
    // The exponential makes the easing independent of frame rate: at 4 per second, one 0.1 s frame
    // covers 33 % of the gap, and so do two of 0.05 s.
    const float across = 1.0f - std::exp(-Yumusaklik * dt);
    const float up = 1.0f - std::exp(-DikeyYumusaklik * dt);
    at.x += (goal.x - at.x) * across;
    at.z += (goal.z - at.z) * across;
    at.y += (goal.y - at.y) * up;
    // Only the position is eased; the aim is exact each frame, which keeps the car centred while
    // the view lags.
    Aim(at);
}
