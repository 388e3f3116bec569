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

void Wing::OnFrame() {
    Rigidbody* rb = body.get();
    if (!rb) return;
    const Vec3 v = rb->velocity();
    const Vec3 force = transform().up() * (liftCoefficient * math::Dot(v, v));
    if (std::isfinite(force.x) && std::isfinite(force.y) && std::isfinite(force.z))
        rb->AddForceAtPosition(force, transform().position());
}
