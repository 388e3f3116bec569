#include "cameras/ArabaKameraKontrol.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "cameras/OrbitBands.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "profile/PlayerCar.h"
#include "vehicle/CarController.h"
#include "vehicle/Wheel.h"

KORAVEN_COMPONENT(ArabaKameraKontrol);

namespace {
/// m/s: the target rising or falling faster than this is on a ramp or in the air; the
/// road's bumps and the suspension move it far slower.
constexpr float kJumpRate = 1.0f;
/// m: a height change larger than this in one step is the car being put somewhere else,
/// not driven there.
constexpr float kPutBackStep = 0.5f;
}  // namespace

std::string FieldCodec<RaycastHit>::Read(const Json&, RaycastHit& out, LoadContext&) {
    out = RaycastHit{};
    return {};
}

void FieldCodec<RaycastHit>::Write(const RaycastHit& value, Json& out) {
    const GameObject* go = value.gameObject();
    out = Json::object();
    out["object"] = go ? go->Path() : std::string();
    out["tag"] = value.tag();
    out["distance"] = value.distance;
    out["point"] = {value.point.x, value.point.y, value.point.z};
}

void ArabaKameraKontrol::Describe(TypeInfo& t) {
    t.Field("Hedef", &ArabaKameraKontrol::Hedef);
    t.Field("Transformum", &ArabaKameraKontrol::Transformum);
    t.Field("ArabaNesnesi", &ArabaKameraKontrol::ArabaNesnesi);
    t.Field("hedefYükseklik", &ArabaKameraKontrol::hedefYükseklik);
    t.Field("hedefSağ", &ArabaKameraKontrol::hedefSağ);
    t.Field("mesafe", &ArabaKameraKontrol::mesafe);
    t.Field("ButonSağ", &ArabaKameraKontrol::ButonSağ);
    t.Field("maxmesafe", &ArabaKameraKontrol::maxmesafe);
    t.Field("minmesafe", &ArabaKameraKontrol::minmesafe);
    t.Field("yMinSınır", &ArabaKameraKontrol::yMinSınır);
    t.Field("yMaxSınır", &ArabaKameraKontrol::yMaxSınır);
    t.Field("rotasyonKayganlığı", &ArabaKameraKontrol::rotasyonKayganlığı);
    t.Field("x", &ArabaKameraKontrol::x);
    t.Field("y", &ArabaKameraKontrol::y);
    t.Field("z", &ArabaKameraKontrol::z);
    t.Field("distmod", &ArabaKameraKontrol::distmod);
    t.Field("pointer_x", &ArabaKameraKontrol::pointer_x);
    t.Field("pointer_y", &ArabaKameraKontrol::pointer_y);
    t.Field("RayCastNoktasi", &ArabaKameraKontrol::RayCastNoktasi);
    t.Field("hit", &ArabaKameraKontrol::hit);
    t.Field("HavadaYayHizi", &ArabaKameraKontrol::HavadaYayHizi);
    t.Field("HavadaSonum", &ArabaKameraKontrol::HavadaSonum);
    t.Field("InisYayHizi", &ArabaKameraKontrol::InisYayHizi);
}

float ArabaKameraKontrol::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return math::Clamp(angle, min, max);
}

void ArabaKameraKontrol::OnStart() {
    const std::string car = profile::PlayerCarName();
    ArabaNesnesi = scene().Find(car);
    GameObject* target = scene().Find(car + "KameraHedefi");
    Hedef = target ? &target->transform() : nullptr;
    wheels_.clear();
    if (ArabaNesnesi)
        for (Wheel* w : ArabaNesnesi->GetComponentsInChildren<Wheel>()) wheels_.push_back(w);

    Transformum = &transform();
    const Vec3 euler = transform().eulerAngles();
    x = euler.y;
    // Angles read back in 0..360, so a camera tipped up by a few degrees reads 350-odd;
    // taken as it is, the pitch limit would swing such a camera to its steepest pitch.
    y = math::DeltaAngle(0.0f, euler.x) + 6.0f;
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->freezeRotation = true;
    ButonSağ = true;
    if (RayCastNoktasi)
        RayCastNoktasi->transform().SetPositionAndRotation(transform().position(),
                                                           transform().rotation());
}

void ArabaKameraKontrol::OnEnable() {
    lifted_ = false;
    knowsTargetHeight_ = false;
}

void ArabaKameraKontrol::OnFixedStep() {
    const float dt = Time::deltaTime();
    const CarController* car = ArabaNesnesi ? ArabaNesnesi->GetComponent<CarController>() : nullptr;
    if (!car || !Transformum) return;
    Transform& camera = *Transformum;

    // Tilt steering rolls the view with the phone: a full 1 g sideways gives 27 degrees.
    if (car->SensorAcik) {
        const float roll =
            math::Clamp(-1.5f * Input::acceleration().x, -180.0f, 180.0f) * 180.0f / 10.0f;
        z = math::BlendAngle(camera.eulerAngles().z, roll, 10.0f * dt);
    } else {
        z = 0.0f;
    }

    if (!Hedef) return;
    const Transform& target = *Hedef;
    ReadSwitches();
    if (!Orbit() && ButonSağ)
        x = math::BlendAngle(camera.eulerAngles().y, target.eulerAngles().y,
                             rotasyonKayganlığı * dt);
    y = ClampAngle(y, yMinSınır, yMaxSınır);

    const Quat rotation = math::FromEuler({y, x, z});
    const Vec3 right = rotation * math::kRight;
    const Vec3 forward = rotation * math::kForward;
    const float lift = FollowHeight(target.position().y, dt);
    const Vec3 centre =
        target.position() + Vec3(0.0f, hedefYükseklik + lift, 0.0f) + right * hedefSağ;
    camera.SetPositionAndRotation(centre - forward * (mesafe - distmod), rotation);

    if (!RayCastNoktasi) return;
    RayCastNoktasi->transform().SetPositionAndRotation(centre - forward * (maxmesafe - distmod),
                                                       rotation);
    TestObstacle(dt);
}

using orbit::InOffBand;
using orbit::InOnBand;
using orbit::InOrbitArea;

void ArabaKameraKontrol::OnFrame() {
    // A click released in a frame that ran no physics step would be lost to the fixed
    // step; keep it for the next step.
    if (stepFrame_ == Time::frameCount()) return;
    for (int button = 0; button < 2; ++button)
        if (Input::GetMouseButtonUp(button)) {
            pendingRelease_[button] = true;
            pendingAt_[button] = Input::mousePosition();
        }
}

void ArabaKameraKontrol::ReadSwitches() {
    if (stepFrame_ != Time::frameCount()) {
        stepFrame_ = Time::frameCount();
        for (int button = 0; button < 2; ++button)
            if (Input::GetMouseButtonUp(button)) {
                pendingRelease_[button] = true;
                pendingAt_[button] = Input::mousePosition();
            }
    }
    // A primary click in the middle of the screen lets the player aim the view; a
    // secondary click in the upper part of that band hands it back to auto-follow.
    if (pendingRelease_[0] && InOffBand(pendingAt_[0])) ButonSağ = false;
    if (pendingRelease_[1] && InOnBand(pendingAt_[1])) ButonSağ = true;
    pendingRelease_[0] = pendingRelease_[1] = false;

    const int touches = Input::touchCount();
    if (touches == 1 && InOffBand(Input::GetTouch(0).position)) ButonSağ = false;
    if (touches == 2 && InOnBand(Input::GetTouch(1).position)) ButonSağ = true;
}

bool ArabaKameraKontrol::Orbit() {
    if (Input::touchCount() != 1) return false;
    const Touch finger = Input::GetTouch(0);
    if (!InOrbitArea(finger.position)) return false;
    // Dragging right turns the view right; dragging up lowers it.
    pointer_x = finger.deltaPosition.x;
    pointer_y = finger.deltaPosition.y;
    x += 1.5f * pointer_x;
    y -= 1.5f * pointer_y;
    return true;
}

void ArabaKameraKontrol::TestObstacle(float dt) {
    const Vec3 from = Hedef->position();
    const Vec3 to = RayCastNoktasi->transform().position();
    if (!Physics::Linecast(from, to, hit)) {
        hit = RaycastHit{};
        Regrow(2.0f * dt);
    } else if (hit.tag() == "Duvar") {
        // A wall in the way brings the camera in front of it at once.
        mesafe = std::max(math::Distance(from, hit.point), minmesafe);
    } else {
        Regrow(5.0f * dt);
    }
}

void ArabaKameraKontrol::Regrow(float step) {
    // Backing out stops exactly at the longest distance, never past it.
    mesafe = mesafe < maxmesafe ? std::min(mesafe + step, maxmesafe) : maxmesafe;
}

bool ArabaKameraKontrol::Airborne() const {
    // A wheel off the ground has no suspension force at all; on the ground the spring
    // always pushes.
    bool any = false;
    for (const Ref<Wheel>& ref : wheels_) {
        const Wheel* w = ref.get();
        if (!w || !w->isActiveAndEnabled()) continue;
        if (w->suspensionForce != Vec3(0.0f)) return false;
        any = true;
    }
    return any;
}

float ArabaKameraKontrol::FollowHeight(float height, float dt) {
    if (!(dt > 0.0f)) return airLift();
    // A car put back on the road (or a first step) has no height to come from.
    const bool driven = knowsTargetHeight_ && std::fabs(height - lastTargetHeight_) <= kPutBackStep;
    const float rate = driven ? (height - lastTargetHeight_) / dt : 0.0f;
    lastTargetHeight_ = height;
    knowsTargetHeight_ = true;
    if (!driven) lifted_ = false;
    if (!(HavadaYayHizi > 0.0f)) {
        lifted_ = false;
        return 0.0f;
    }
    // A jump: the car is off the ground, or going up (a ramp) or down faster than road
    // bumps ever move it.
    const bool jumping = Airborne() || std::fabs(rate) > kJumpRate;

    if (!lifted_) {
        if (!jumping) return 0.0f;
        // Leave the car at its height and vertical speed, so the view does not kink.
        lifted_ = true;
        liftHeight_ = height;
        liftRate_ = rate;
        return 0.0f;
    }
    // A spring towards the car's height and vertical speed: soft through the jump, so the
    // car rises in the view on the way up and sinks back on the way down; stiff and
    // critically damped once the car is back on the road.
    const float w = jumping ? HavadaYayHizi : std::max(InisYayHizi, HavadaYayHizi);
    const float damping = jumping ? std::max(HavadaSonum, 0.0f) : 1.0f;
    const float accel = w * w * (height - liftHeight_) + 2.0f * damping * w * (rate - liftRate_);
    liftRate_ += accel * dt;
    liftHeight_ += liftRate_ * dt;

    const float lift = liftHeight_ - height;
    // Back at the car within a millimetre and moving with it: ride rigidly again. Far off
    // (the car was put back on the road elsewhere) there is nothing to catch up with.
    const bool caughtUp =
        !jumping && std::fabs(lift) < 1e-3f && std::fabs(liftRate_ - rate) < 0.05f;
    if (caughtUp || std::fabs(lift) > 5.0f) {
        lifted_ = false;
        return 0.0f;
    }
    return lift;
}
