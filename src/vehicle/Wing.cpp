/*
 * Finds the car's body at start, then each frame turns its velocity into a force along the wing's
 * own up axis.
 */
#include "vehicle/Wing.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Rigidbody.h"

KORAVEN_COMPONENT(Wing);

void Wing::Describe(TypeInfo& t) {
    t.Field("body", &Wing::body);
    t.Field("liftCoefficient", &Wing::liftCoefficient);
}

void Wing::OnStart() {
    body = GetComponentInParent<Rigidbody>();
}

Vec3 Wing::Force(const Vec3& velocity) const {
    return transform().up() * (liftCoefficient * math::Dot(velocity, velocity));
}

void Wing::OnFrame() {
    Rigidbody* rb = body.get();
    if (!rb) return;
    const Vec3 force = Force(rb->velocity());
    // One NaN or infinite velocity would otherwise feed a non-finite force back into the body, so
    // such a frame adds none.
    if (std::isfinite(force.x) && std::isfinite(force.y) && std::isfinite(force.z))
        rb->AddForceAtPosition(force, transform().position());
}
