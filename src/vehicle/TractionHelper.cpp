/*
 * Each frame, measures the angle between heading and travel and lowers the grip of front wheels
 * steered with the opposite sign, further the faster the body turns.
 */
#include "vehicle/TractionHelper.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/Wheel.h"

KORAVEN_COMPONENT(TractionHelper);

void TractionHelper::Describe(TypeInfo& t) {
    t.Field("front", &TractionHelper::front);
    t.Field("compensationFactor", &TractionHelper::compensationFactor);
    t.Field("oldGrip", &TractionHelper::oldGrip);
    t.Field("angle", &TractionHelper::angle);
    t.Field("angularVelo", &TractionHelper::angularVelo);
}

void TractionHelper::OnStart() {
    body_ = GetComponentInParent<Rigidbody>();
    // The first wheel's grip becomes the base that OnFrame applies to all front wheels.
    if (!front.empty())
        if (Wheel* w = front[0].get()) oldGrip = w->grip;
}

void TractionHelper::OnFrame() {
    Rigidbody* body = body_.get();
    if (!body) return;
    const Transform& t = transform();
    const Vec3 up = t.up();
    Vec3 v = body->velocity();
    v -= up * math::Dot(v, up);
    const float speed = math::Length(v);
    // At a standstill there is no direction of travel and so no slide.
    if (speed > 1e-3f && std::isfinite(speed)) {
        v /= speed;
        const float s = math::Dot(math::Cross(t.forward(), v), up);
        // Rounding can push the sine just past 1, where asin gives NaN.
        angle = -std::asin(std::fmax(-1.0f, std::fmin(1.0f, s)));
    } else {
        angle = 0.0f;
    }
    angularVelo = body->angularVelocity().y;
    if (!std::isfinite(angularVelo)) angularVelo = 0.0f;
    // With a factor of 0.1 at 2 rad/s, 80% of oldGrip is left; the clamp stops it at zero.
    const float reduced =
        oldGrip * (1.0f - math::Clamp01(compensationFactor * std::fabs(angularVelo)));
    for (const Ref<Wheel>& ref : front) {
        Wheel* w = ref.get();
        if (!w) continue;
        // Both values come from oldGrip, so reductions don't build up over frames.
        w->grip = angle * w->steering < 0.0f ? reduced : oldGrip;
    }
}
