/*
 * Finds the rigid body once at start; each frame it takes the velocity into the car's axes, works
 * out drag there and applies it in world axes.
 */
#include "vehicle/AerodynamicResistance.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Rigidbody.h"

KORAVEN_COMPONENT(AerodynamicResistance);

void AerodynamicResistance::Describe(TypeInfo& t) {
    t.Field("coefficients", &AerodynamicResistance::coefficients);
}

void AerodynamicResistance::OnStart() {
    body_ = GetComponent<Rigidbody>();
}

Vec3 AerodynamicResistance::LocalForce(const Vec3& lv) const {
    // Speed times its absolute value squares it but keeps the sign, so the force opposes motion
    // both ways: 20 m/s along z with coefficient 0.5 gives -400 N.
    return Vec3(-2.0f * coefficients.x * lv.x * std::fabs(lv.x),
                -2.0f * coefficients.y * lv.y * std::fabs(lv.y),
                -2.0f * coefficients.z * lv.z * std::fabs(lv.z));
}

void AerodynamicResistance::OnFrame() {
    if (!body_) return;
    const Transform& t = transform();
    const Vec3 force =
        t.TransformDirection(LocalForce(t.InverseTransformDirection(body_->velocity())));
    if (std::isfinite(force.x) && std::isfinite(force.y) && std::isfinite(force.z))
        body_->AddForce(force);
}
