/*
 * Orbits its own object round the car's camera target and uses that object as a probe for the
 * chase camera's distance. OnFrame casts a line from the car to the probe and writes the chase
 * camera's mesafe; OnLateFrame then moves the probe by touch or auto-follow. The probe's own
 * mesafe is not shortened by a wall, so the line still tests the full reach after the chase camera
 * has pulled in. x and y hold yaw and pitch in degrees between frames.
 */
#include "cameras/OtoZoom.h"

#include <algorithm>
#include <string>

#include "cameras/ArabaKameraKontrol.h"
#include "cameras/OrbitBands.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "profile/PlayerCar.h"

KORAVEN_COMPONENT(OtoZoom);

void OtoZoom::Describe(TypeInfo& t) {
    t.Field("ArabaNesnesi", &OtoZoom::ArabaNesnesi);
    t.Field("Kamera", &OtoZoom::Kamera);
    t.Field("ArabaMerkezi", &OtoZoom::ArabaMerkezi);
    t.Field("Transformum", &OtoZoom::Transformum);
    t.Field("hedefYükseklik", &OtoZoom::hedefYükseklik);
    t.Field("hedefSağ", &OtoZoom::hedefSağ);
    t.Field("mesafe", &OtoZoom::mesafe);
    t.Field("ButonSağ", &OtoZoom::ButonSağ);
    t.Field("maxmesafe", &OtoZoom::maxmesafe);
    t.Field("yMinSınır", &OtoZoom::yMinSınır);
    t.Field("yMaxSınır", &OtoZoom::yMaxSınır);
    t.Field("rotasyonKayganlığı", &OtoZoom::rotasyonKayganlığı);
    t.Field("x", &OtoZoom::x);
    t.Field("y", &OtoZoom::y);
    t.Field("distmod", &OtoZoom::distmod);
    t.Field("pointer_x", &OtoZoom::pointer_x);
    t.Field("pointer_y", &OtoZoom::pointer_y);
}

float OtoZoom::ClampAngle(float angle, float min, float max) {
    return ArabaKameraKontrol::ClampAngle(angle, min, max);
}

void OtoZoom::OnStart() {
    const std::string car = profile::PlayerCarName();
    ArabaNesnesi = scene().Find(car);
    GameObject* target = scene().Find(car + "KameraHedefi");
    ArabaMerkezi = target ? &target->transform() : nullptr;

    Transformum = &transform();
    // A pitch read back as 355 becomes -5, and with 6 added y starts at 1.
    const Vec3 euler = transform().eulerAngles();
    x = euler.y;
    // Read back in 0..360, a slight upward tilt would otherwise clamp to the steepest pitch.
    y = math::DeltaAngle(0.0f, euler.x) + 6.0f;
    // Physics must not turn a body whose rotation is set directly in OnLateFrame.
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->freezeRotation = true;
    ButonSağ = true;
}

bool OtoZoom::LineFromCar(const Vec3& from, const Vec3& to, RaycastHit& hit) const {
    // The line starts inside the car, whose roof and bumpers would block it at once: the
    // car's own bodywork never counts, only what lies beyond it.
    const Vec3 along = to - from;
    const float length = math::Length(along);
    if (length <= 0.0f) return false;
    // The first hit outside the car is returned, so the result depends on the order in which
    // RaycastAll delivers its hits.
    for (const RaycastHit& h : Physics::RaycastAll(from, along, length)) {
        bool ownBody = false;
        // Climbs the parents because a collider may sit on a child object of the car.
        for (const GameObject* o = h.gameObject(); o && !ownBody; o = o->parent())
            ownBody = o == ArabaNesnesi.get();
        if (ownBody) continue;
        hit = h;
        return true;
    }
    return false;
}

void OtoZoom::OnFrame() {
    ArabaKameraKontrol* chase = Kamera ? Kamera->GetComponent<ArabaKameraKontrol>() : nullptr;
    if (!chase || !ArabaNesnesi) return;
    const float dt = Time::deltaTime();
    const Vec3 from = ArabaNesnesi->transform().position();
    RaycastHit hit;
    // Pulling in is immediate, moving out gradual: a wall at 4 m takes a mesafe of 6 to 4 in one
    // frame, a wall at 8 m leaves it at 6, and a clear line lets it grow by 2 m per second up to
    // maxmesafe.
    if (!LineFromCar(from, transform().position(), hit)) {
        chase->mesafe = chase->mesafe < maxmesafe ? chase->mesafe + 2.0f * dt : maxmesafe;
    } else if (hit.tag() == "Duvar") {
        // Right in front of the wall, however close: no lower limit here.
        chase->mesafe = std::min(chase->mesafe, math::Distance(from, hit.point));
    } else {
        // A hit on anything not tagged "Duvar" does not hold the camera in; it moves out at 5 m
        // per second.
        chase->mesafe = chase->mesafe < maxmesafe ? chase->mesafe + 5.0f * dt : maxmesafe;
    }
}

void OtoZoom::OnLateFrame() {
    if (!ArabaMerkezi) return;
    const Transform& target = *ArabaMerkezi;
    const float dt = Time::deltaTime();

    // The on band lies inside the off band, so it is the mouse button or the number of touches,
    // not the place, that tells the two requests apart.
    if (Input::GetMouseButtonUp(0) && orbit::InOffBand(Input::mousePosition())) ButonSağ = false;
    if (Input::GetMouseButtonUp(1) && orbit::InOnBand(Input::mousePosition())) ButonSağ = true;
    const int touches = Input::touchCount();
    if (touches == 1 && orbit::InOffBand(Input::GetTouch(0).position)) ButonSağ = false;
    if (touches == 2 && orbit::InOnBand(Input::GetTouch(1).position)) ButonSağ = true;

    // The orbit area is wider than the off band: a drag at 0.7 of the width turns the view but
    // leaves auto-follow on, which swings it back once the finger lifts.
    if (touches == 1 && orbit::InOrbitArea(Input::GetTouch(0).position)) {
        // Dragging right turns the view right; dragging up lowers it.
        const Touch finger = Input::GetTouch(0);
        pointer_x = finger.deltaPosition.x;
        pointer_y = finger.deltaPosition.y;
        // The finger's movement is already per frame, so no dt is applied: 10 px turn the view by
        // 15 degrees.
        x += 1.5f * pointer_x;
        y -= 1.5f * pointer_y;
    } else if (ButonSağ) {
        // Only the yaw follows the car; the pitch stays where the player left it.
        x = math::BlendAngle(transform().eulerAngles().y, target.eulerAngles().y,
                             rotasyonKayganlığı * dt);
    }
    // Clamping the stored value keeps a long drag from building up beyond the limit, so dragging
    // back responds at once.
    y = ClampAngle(y, yMinSınır, yMaxSınır);

    const Quat rotation = math::FromEuler({y, x, 0.0f});
    const Vec3 right = rotation * math::kRight;
    const Vec3 forward = rotation * math::kForward;
    // The sideways shift follows the view's right, not the car's, so the car keeps its offset on
    // the screen as the orbit turns.
    const Vec3 centre = target.position() + Vec3(0.0f, hedefYükseklik, 0.0f) + right * hedefSağ;
    transform().SetPositionAndRotation(centre - forward * (mesafe - distmod), rotation);
}
