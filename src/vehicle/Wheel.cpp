#include "vehicle/Wheel.h"

#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/Skidmarks.h"

KORAVEN_COMPONENT(Wheel);

namespace {

// Smallest positive float: the threshold below which a slip vector counts as no slip.
constexpr float kTiny = std::numeric_limits<float>::denorm_min();
// Load (N) at which the slip of peak force is searched, and the search step.
constexpr float kReferenceLoad = 4000.0f;
constexpr float kSearchStep = 0.001f;
// The search ends by itself where the curve stops rising in single precision; this bound
// only guards against coefficient sets whose curve would never stop rising.
constexpr int kMaxSearchSteps = 2000000;

template <class Curve>
float FindPeak(Curve curve) {
    float last = curve(kSearchStep);
    if (!(last > 0.0f)) return 0.0f;
    float x = kSearchStep;
    for (int i = 0; i < kMaxSearchSteps; ++i) {
        x += kSearchStep;
        const float f = curve(x);
        if (!(f > last)) return x - kSearchStep;
        last = f;
    }
    return x;
}

}  // namespace

Wheel::TyreCurve Wheel::LongitudinalCurve(float Fz) const {
    TyreCurve c;
    if (b.size() < 11) return c;
    Fz *= 0.001f;
    c.C = b[0];
    c.D = Fz * (b[1] * Fz + b[2]);
    c.B = (b[3] * Fz + b[4]) * std::exp(-b[5] * Fz) / (c.C * (b[1] * Fz + b[2]));
    c.E = b[6] * Fz * Fz + b[7] * Fz + b[8];
    c.loadShift = b[9] * Fz;
    c.shift = b[10];
    c.valid = true;
    return c;
}

float Wheel::Evaluate(const TyreCurve& c, float slip) {
    if (!c.valid) return 0.0f;
    const float S = 100.0f * slip + c.loadShift + c.shift;
    const float BS = c.B * S;
    return c.D * std::sin(c.C * std::atan(BS + c.E * (std::atan(BS) - BS)));
}

float Wheel::CalcLongitudinalForce(float Fz, float slip) const {
    return Evaluate(LongitudinalCurve(Fz), slip);
}

float Wheel::CalcLateralForce(float Fz, float slipAngle) const {
    if (a.size() < 14) return 0.0f;
    Fz *= 0.001f;
    const float C = a[0];
    const float D = Fz * (a[1] * Fz + a[2]);
    const float B = a[3] * std::sin(2.0f * std::atan(Fz / a[4])) / (C * D);
    const float E = a[6] * Fz + a[7];
    const float S = slipAngle * 57.29578f + a[9] * Fz + a[10];
    const float Sv = a[12] * Fz + a[13];
    const float BS = B * S;
    return D * std::sin(C * std::atan(BS + E * (std::atan(BS) - BS))) + Sv;
}

float Wheel::CalcLongitudinalForceUnit(float Fz, float slip) const {
    return CalcLongitudinalForce(Fz, maxSlip * slip);
}

float Wheel::CalcLateralForceUnit(float Fz, float slipAngle) const {
    return CalcLongitudinalForce(Fz, maxAngle * slipAngle);
}

Vec3 Wheel::CombinedForce(float Fz, float slip, float slipAngle) const {
    return CombinedForce(LongitudinalCurve(Fz), slip, slipAngle);
}

Vec3 Wheel::CombinedForce(const TyreCurve& curve, float slip, float slipAngle) const {
    // A curve without a rising part has no peak to normalise by; its share is then nil
    // rather than a division by zero.
    const float us = maxSlip > 0.0f ? slip / maxSlip : 0.0f;
    const float ua = maxAngle > 0.0f ? slipAngle / maxAngle : 0.0f;
    const float p = std::sqrt(us * us + ua * ua);
    if (!(p > kTiny)) return Vec3(0.0f);
    // Both directions follow the longitudinal curve, at the peak of each direction times p.
    const float lateral = Evaluate(curve, maxAngle * p);
    const float longitudinal = Evaluate(curve, maxSlip * p);
    if (slip < -0.8f) {
        // A locked wheel slides: the whole force opposes the direction of travel.
        return -math::Normalize(localVelo) *
               (std::fabs(ua / p * lateral) + std::fabs(us / p * longitudinal));
    }
    const Vec3 alongGround(0.0f, -groundNormal.z, groundNormal.y);
    return Vec3(1.0f, 0.0f, 0.0f) * (ua / p * lateral) + alongGround * (us / p * longitudinal);
}

void Wheel::InitSlipMaxima() {
    maxSlip = FindPeak([this](float s) { return CalcLongitudinalForce(kReferenceLoad, s); });
    maxAngle = FindPeak([this](float s) { return CalcLateralForce(kReferenceLoad, s); });
}

Vec3 Wheel::SuspensionForce() {
    const float spring = compression * fullCompressionSpringForce;
    normalForce = spring;
    const float damper = damping * math::Dot(localVelo, groundNormal);
    return up * (suspensionForceInput + spring - damper);
}

float Wheel::SlipRatio() const {
    const float roadVelo = math::Dot(wheelVelo, forward);
    if (roadVelo == 0.0f) return 0.0f;
    // Fades the ratio out below 8 m/s, where a small speed would make it jump.
    const float damp = math::Clamp01(std::fabs(roadVelo) * 0.125f);
    return damp * (angularVelocity * radius - roadVelo) / std::fabs(roadVelo);
}

float Wheel::SlipAngle() const {
    const Vec3 v(localVelo.x, 0.0f, localVelo.z);
    if (math::Dot(v, v) < kTiny) return 0.0f;
    const float sinAngle = math::Clamp(math::Normalize(v).x, -1.0f, 1.0f);
    // Fades the angle out quadratically below 2 m/s.
    const float damp = math::Clamp01(math::Length(localVelo) * 0.5f);
    return -damp * damp * std::asin(sinAngle);
}

int Wheel::SubSteps(float spin) {
    const int n = math::TruncateToInt((100.0f - std::fabs(spin)) / 10.0f);
    return n < 1 ? 1 : n;
}

float Wheel::ApplyFriction(float spin, float delta) {
    if (std::fabs(spin) > delta) return spin - math::Sign(spin) * delta;
    return 0.0f;
}

Vec3 Wheel::RoadForce() {
    return RoadForce(transform().rotation());
}

Vec3 Wheel::RoadForce(const Quat& world) {
    Rigidbody* rb = body.get();
    const float step = Time::fixedDeltaTime();
    const int n = SubSteps(angularVelocity);
    const float newAngle = maxSteeringAngle * steering;
    const float totalInertia = inertia + drivetrainInertia;
    const float driveDelta = driveTorque * step / n / totalInertia;
    const float totalFriction = frictionTorque + brakeFrictionTorque * brake +
                                handbrakeFrictionTorque * handbrake + driveFrictionTorque;
    const float frictionDelta = step * totalFriction / n / totalInertia;
    // The load, and with it the tyre curve, stays the same over the sub-steps; so do the
    // slip angle (it depends on localVelo only) and, when the wheel is not being steered,
    // the steering rotation.
    const TyreCurve curve = LongitudinalCurve(normalForce);
    const float stepAngle = SlipAngle();
    const bool sweeping = newAngle != oldAngle;
    if (!sweeping) {
        localRotation = math::AngleAxis(oldAngle, math::kUp);
        inverseLocalRotation = glm::inverse(localRotation);
        forward = world * (localRotation * math::kForward);
        right = world * (localRotation * math::kRight);
    }
    Vec3 total(0.0f);
    for (int i = 0; i < n; ++i) {
        if (sweeping) {
            // The steering sweeps from last step's angle to the new one over the sub-steps.
            const float angle =
                oldAngle + (static_cast<float>(i) / static_cast<float>(n)) * (newAngle - oldAngle);
            localRotation = math::AngleAxis(angle, math::kUp);
            inverseLocalRotation = glm::inverse(localRotation);
            forward = world * (localRotation * math::kForward);
            right = world * (localRotation * math::kRight);
        }

        slipRatio = SlipRatio();
        slipAngle = stepAngle;
        const Vec3 F = CombinedForce(curve, slipRatio, slipAngle) * (grip * gripFactor) /
                       static_cast<float>(n);
        const Vec3 worldF = world * (localRotation * F);
        total += worldF;

        angularVelocity = angularVelocity - F.z * radius * step / totalInertia + driveDelta;
        angularVelocity = ApplyFriction(angularVelocity, frictionDelta);
        wheelVelo += worldF / rb->mass * step / static_cast<float>(n);
    }
    lateralSlipVelo = math::Dot(wheelVelo, right);
    const float longitudinal = angularVelocity * radius - math::Dot(wheelVelo, forward);
    slipVelo = std::sqrt(longitudinal * longitudinal + lateralSlipVelo * lateralSlipVelo);
    oldAngle = newAngle;
    return total;
}

void Wheel::OnStart() {
    body = GetComponentInParent<Rigidbody>();
    InitSlipMaxima();
    skid = scene().FindObjectOfType<Skidmarks>();
    if (Rigidbody* rb = body.get())
        fullCompressionSpringForce = -2.0f * rb->mass * massFraction * Physics::gravity().y;
}

void Wheel::OnFixedStep() {
    Rigidbody* rb = body.get();
    // Without a body to push (or one that cannot be pushed) the wheel has nothing to do.
    if (!rb || !(rb->mass > 0.0f) || !(inertia + drivetrainInertia > 0.0f)) return;

    const float step = Time::fixedDeltaTime();
    const Transform& t = transform();
    const Vec3 pos = t.position();
    // The wheel's turn in the world, the same all through the step: taken once instead of
    // from the whole chain of parents at every use.
    const Quat turn = t.rotation();
    const Quat unturn = glm::inverse(turn);
    up = turn * math::kUp;

    // Trigger volumes (fuel stations, gates) and the car itself are not ground: the probe
    // takes the nearest other solid hit.
    RaycastHit hit;
    const bool grounded =
        scene().Service<PhysicsWorld>().ProbeGround(pos, -up, radius + suspensionTravel, rb, hit);

    if (!grounded) {
        KaymaMiktari = 0.0f;
        compression = 0.1f;
        suspensionForce = Vec3(0.0f);
        roadForce = Vec3(0.0f);
        const float totalInertia = inertia + drivetrainInertia;
        angularVelocity += driveTorque * step / totalInertia;
        const float totalFriction = brakeFrictionTorque * brake +
                                    handbrakeFrictionTorque * handbrake + frictionTorque +
                                    driveFrictionTorque;
        angularVelocity = ApplyFriction(angularVelocity, step * totalFriction / totalInertia);
        slipRatio = 0.0f;
        slipVelo = 0.0f;
    } else {
        KaymaMiktari = lateralSlipVelo;
        groundNormal = unturn * (inverseLocalRotation * hit.normal);
        compression = 1.0f - (hit.distance - radius) / suspensionTravel;
        wheelVelo = rb->GetPointVelocity(pos);
        localVelo = unturn * (inverseLocalRotation * wheelVelo);
        suspensionForce = SuspensionForce();
        roadForce = RoadForce(turn);
        rb->AddForceAtPosition(suspensionForce + roadForce, pos);
    }

    Skidmarks* marks = skid.get();
    if (grounded && marks && std::fabs(slipRatio) > 0.1f)
        lastSkid = marks->AddSkidMark(hit.point, hit.normal, std::fabs(slipRatio) - 0.2f, lastSkid);
    else
        lastSkid = -1;

    compression = math::Clamp01(compression);
    rotation += angularVelocity * step;
    UpdateModel();
}

void Wheel::UpdateModel() {
    GameObject* m = model.get();
    if (!m) return;
    m->transform().SetLocalPosition(Vec3(0.0f, (compression - 1.0f) * suspensionTravel, 0.0f));
    // Spin about the axle first, then steer about the vertical axis.
    m->transform().SetLocalRotation(math::AngleAxis(maxSteeringAngle * steering, math::kUp) *
                                    math::AngleAxis(rotation * math::kRad2Deg, math::kRight));
}

void Wheel::Describe(TypeInfo& t) {
    t.Field("KaymaMiktari", &Wheel::KaymaMiktari);
    t.Field("lateralSlipVelo", &Wheel::lateralSlipVelo);
    t.Field("radius", &Wheel::radius, FieldRange{.min = 0.0, .aboveMin = true});
    t.Field("suspensionTravel", &Wheel::suspensionTravel);
    t.Field("damping", &Wheel::damping);
    t.Field("inertia", &Wheel::inertia);
    t.Field("grip", &Wheel::grip);
    t.Field("gripFactor", &Wheel::gripFactor, FieldRange{.min = 0.0, .aboveMin = true});
    t.Field("brakeFrictionTorque", &Wheel::brakeFrictionTorque);
    t.Field("handbrakeFrictionTorque", &Wheel::handbrakeFrictionTorque);
    t.Field("frictionTorque", &Wheel::frictionTorque);
    t.Field("maxSteeringAngle", &Wheel::maxSteeringAngle);
    t.Field("model", &Wheel::model);
    t.Field("massFraction", &Wheel::massFraction);
    t.Field("a", &Wheel::a);
    t.Field("b", &Wheel::b);
    t.Field("driveTorque", &Wheel::driveTorque);
    t.Field("driveFrictionTorque", &Wheel::driveFrictionTorque);
    t.Field("brake", &Wheel::brake);
    t.Field("handbrake", &Wheel::handbrake);
    t.Field("steering", &Wheel::steering);
    t.Field("drivetrainInertia", &Wheel::drivetrainInertia);
    t.Field("suspensionForceInput", &Wheel::suspensionForceInput);
    t.Field("angularVelocity", &Wheel::angularVelocity);
    t.Field("slipRatio", &Wheel::slipRatio);
    t.Field("slipVelo", &Wheel::slipVelo);
    t.Field("compression", &Wheel::compression);
    t.Field("fullCompressionSpringForce", &Wheel::fullCompressionSpringForce);
    t.Field("wheelVelo", &Wheel::wheelVelo);
    t.Field("localVelo", &Wheel::localVelo);
    t.Field("groundNormal", &Wheel::groundNormal);
    t.Field("rotation", &Wheel::rotation);
    t.Field("normalForce", &Wheel::normalForce);
    t.Field("suspensionForce", &Wheel::suspensionForce);
    t.Field("roadForce", &Wheel::roadForce);
    t.Field("up", &Wheel::up);
    t.Field("right", &Wheel::right);
    t.Field("forward", &Wheel::forward);
    t.Field("localRotation", &Wheel::localRotation);
    t.Field("inverseLocalRotation", &Wheel::inverseLocalRotation);
    t.Field("slipAngle", &Wheel::slipAngle);
    t.Field("lastSkid", &Wheel::lastSkid);
    t.Field("body", &Wheel::body);
    t.Field("maxSlip", &Wheel::maxSlip);
    t.Field("maxAngle", &Wheel::maxAngle);
    t.Field("oldAngle", &Wheel::oldAngle);
    t.Field("skid", &Wheel::skid);
}
