/*
 * Tells whether a straight step between two points passes through an upright gate, in its forward
 * direction only, and how far along the step that happens.
 */
#include "laps/KontrolNoktasi.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(KontrolNoktasi);

void KontrolNoktasi::Describe(TypeInfo& t) {
    t.Field("genislik", &KontrolNoktasi::genislik);
    t.Field("yukseklik", &KontrolNoktasi::yukseklik);
}

bool KontrolNoktasi::Gecildi(Vec3 from, Vec3 to, float& fraction) const {
    const Vec3 centre = transform().position();
    // The gate stands upright whatever its object's tilt: only its heading counts.
    Vec3 forward = transform().forward();
    forward.y = 0.0f;
    const float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    // A gate facing straight up or down has no heading, so nothing can cross it.
    if (length < 1e-6f) return false;
    forward /= length;
    const Vec3 right{forward.z, 0.0f, -forward.x};
    const float before = math::Dot(from - centre, forward);
    const float after = math::Dot(to - centre, forward);
    // Behind the plane before the step, on or beyond it after.
    if (!(before < 0.0f && after >= 0.0f)) return false;
    // Distances of -0.5 before and 1.5 after give t = 0.25.
    const float t = before / (before - after);
    const Vec3 at = from + (to - from) * t;
    // The width is split about the centre, while the height below is allowed in full both above
    // and under it.
    if (std::fabs(math::Dot(at - centre, right)) > 0.5f * genislik) return false;
    if (std::fabs(at.y - centre.y) > yukseklik) return false;
    // Written only on a crossing; otherwise the caller's value stays unchanged.
    fraction = t;
    return true;
}
