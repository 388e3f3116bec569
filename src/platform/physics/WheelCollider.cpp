#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

KORAVEN_COMPONENT(WheelCollider);

void WheelCollider::Describe(TypeInfo& t) {
    t.Field("mass", &WheelCollider::mass);
    t.Field("radius", &WheelCollider::radius);
    t.Field("suspensionDistance", &WheelCollider::suspensionDistance);
    t.Field("center", &WheelCollider::center);
    t.Field("spring", &WheelCollider::spring);
    t.Field("damper", &WheelCollider::damper);
    t.Field("targetPosition", &WheelCollider::targetPosition);
    t.Field("forwardStiffness", &WheelCollider::forwardStiffness);
    t.Field("sidewaysStiffness", &WheelCollider::sidewaysStiffness);
    t.Field("motorTorque", &WheelCollider::motorTorque);
    t.Field("brakeTorque", &WheelCollider::brakeTorque);
    t.Field("steerAngle", &WheelCollider::steerAngle);
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (Rigidbody* body : o->GetComponents<Rigidbody>())
            if (body->enabled()) return body;
    return nullptr;
}

void WheelCollider::OnEnable() {
    travel_ = std::max(suspensionDistance, 0.0f);
    scene().Service<PhysicsWorld>().Add(*this);
}

void WheelCollider::OnDisable() {
    grounded_ = false;
    if (auto* world = scene().FindService<PhysicsWorld>()) world->Remove(*this);
}

void WheelCollider::OnDestroy() {
    OnDisable();
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vec3& pos, Quat& rot) const {
    const Transform& t = transform();
    pos = t.TransformPoint(center) - t.up() * travel_;
    rot = t.rotation() * math::AngleAxis(steerAngle, math::kUp) *
          math::AngleAxis(spinAngle_ * math::kRad2Deg, math::kRight);
}

namespace {
/// 1 / (the body's effective mass at `point` along `dir`): how much a push there changes
/// the point's speed along dir, turning included.
float InverseMassAt(const Rigidbody& body, const Vec3& point, const Vec3& dir) {
    const float inverseMass = 1.0f / std::max(body.mass, 1e-4f);
    if (body.freezeRotation) return inverseMass;
    const Vec3 arm = math::Cross(point - body.worldCenterOfMass(), dir);
    const Vec3 local = glm::inverse(body.transform().rotation()) * arm;
    const Vec3 inertia = glm::max(body.inertiaTensor(), Vec3(1e-6f));
    return inverseMass + math::Dot(local, local / inertia);
}
}  // namespace

Vec3 WheelCollider::ExpectedAcceleration(const PhysicsWorld& world, const Rigidbody& body) {
    Vec3 a = body.useGravity ? world.gravity() : Vec3(0);
    a += (body.force_ + body.linearImpulse_ / Time::fixedDeltaTime()) / std::max(body.mass, 1e-4f) +
         body.velocityChange_ / Time::fixedDeltaTime();
    return a;
}

void WheelCollider::Step(PhysicsWorld& world, Rigidbody* body, int wheelsOnBody,
                         const Vec3& bodyAcceleration, float dt) {
    const float r = std::max(radius, 1e-3f);
    const float inertia = std::max(0.5f * mass * r * r, 1e-3f);  // kg·m², a solid disc
    const float travelMax = std::max(suspensionDistance, 0.0f);
    const float brake = std::max(brakeTorque, 0.0f);
    const Transform& t = transform();
    const Vec3 up = t.up();
    const Vec3 mount = t.TransformPoint(center);
    const float drive = angularVelocity_ + motorTorque * dt / inertia;
    auto spin = [&](float w) {
        angularVelocity_ = w;
        spinAngle_ = std::fmod(spinAngle_ + w * dt, 2 * math::kPi);
    };

    RaycastHit ground;
    grounded_ =
        body && !body->isKinematic && world.ProbeGround(mount, -up, travelMax + r, body, ground);
    if (!grounded_) {
        travel_ = travelMax;
        const float slow = brake * dt / inertia;
        spin(std::fabs(drive) <= slow ? 0.0f : drive - math::Sign(drive) * slow);
        return;
    }
    travel_ = math::Clamp(ground.distance - r, 0.0f, travelMax);
    const float share = static_cast<float>(std::max(wheelsOnBody, 1));

    // Suspension: at the target position the spring carries this wheel's share of the
    // body's weight; below it, more, above it, less. The damper is limited to what stops
    // the compression within the step, so stiff settings on light bodies stay stable.
    const float compression = travelMax + r - ground.distance;  // m, beyond travel when bottomed
    const float restCompression = (1 - math::Clamp01(targetPosition)) * travelMax;
    const float weightShare = body->mass * math::Length(world.gravity()) / share;
    const float springForce = weightShare + spring * (compression - restCompression);
    const float upSpeed = math::Dot(body->GetPointVelocity(mount), up);
    const float damperLimit = std::fabs(upSpeed) / (InverseMassAt(*body, mount, up) * share * dt);
    const float damperForce = math::Clamp(-damper * upSpeed, -damperLimit, damperLimit);
    const float load = std::max(springForce + damperForce, 0.0f);

    // Tyre axes along the ground.
    const Vec3 n = ground.normal;
    const Vec3 heading = math::AngleAxis(steerAngle, up) * t.forward();
    Vec3 forward = math::Normalize(heading - n * math::Dot(heading, n));
    if (forward == Vec3(0)) forward = t.forward();
    const Vec3 sideways = math::Cross(n, forward);
    const Vec3 contact = ground.point;
    // The speeds the contact will have by the end of the step without the tyres: grip then
    // also holds against gravity on a slope and against steady pushes, instead of letting
    // the car creep by what they add each step.
    const Vec3 groundVelocity = body->GetPointVelocity(contact) + bodyAcceleration * dt;
    const float forwardSpeed = math::Dot(groundVelocity, forward);
    const float sidewaysSpeed = math::Dot(groundVelocity, sideways);

    // Friction: the force that would end the slip within this step, limited by the load.
    // Each wheel takes its share of the body, so four wheels together do not overshoot.
    const float inverseForward = InverseMassAt(*body, contact, forward) * share;
    const float inverseSideways = InverseMassAt(*body, contact, sideways) * share;
    const float maxForward = std::max(forwardStiffness, 0.0f) * load;
    const float maxSideways = std::max(sidewaysStiffness, 0.0f) * load;
    const float coupled = dt * (r * r / inertia + inverseForward);  // wheel and body together
    // First try the brake holding the wheel still: the tyre then slides or grips on its own.
    float forwardForce =
        math::Clamp(-forwardSpeed / (dt * inverseForward), -maxForward, maxForward);
    const float holdTorque = forwardForce * r - drive * inertia / dt;
    bool locked = brake > 0 && std::fabs(holdTorque) <= brake;
    float spinDrive = drive;
    if (!locked) {
        // The brake slips: it drags against the way the wheel would turn with full torque.
        const float freeSpin = drive - (drive * r - forwardSpeed) / coupled * r * dt / inertia;
        spinDrive = drive - math::Sign(freeSpin) * brake * dt / inertia;
        forwardForce = (spinDrive * r - forwardSpeed) / coupled;
    }
    float sidewaysForce = -sidewaysSpeed / (dt * inverseSideways);
    // Grip is shared between the two directions: past it both shrink together (a slide).
    const float fx = maxForward > 0 ? forwardForce / maxForward : 0.0f;
    const float fy = maxSideways > 0 ? sidewaysForce / maxSideways : 0.0f;
    if (maxForward <= 0) forwardForce = 0;
    if (maxSideways <= 0) sidewaysForce = 0;
    const float demand = std::sqrt(fx * fx + fy * fy);
    if (demand > 1) {
        forwardForce /= demand;
        sidewaysForce /= demand;
    }

    body->AddForceAtPosition(up * load + forward * forwardForce + sideways * sidewaysForce,
                             contact);
    spin(locked ? 0.0f : spinDrive - forwardForce * r * dt / inertia);

    hit_.point = contact;
    hit_.normal = n;
    hit_.forwardDir = forward;
    hit_.sidewaysDir = sideways;
    hit_.force = load;
    hit_.forwardSlip = drive * r - forwardSpeed;
    hit_.sidewaysSlip = sidewaysSpeed;
    hit_.collider = ground.collider;
}
