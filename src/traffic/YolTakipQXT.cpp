/*
 * Collects the waypoints at start, then each frame prunes destroyed ones, turns towards the
 * current one, moves forward and advances the index. Movement follows the object's own heading
 * rather than the line to the target, so the path curves while the turn catches up.
 */
#include "traffic/YolTakipQXT.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(YolTakipQXT);

namespace {
// Each cause is its own bit in warned_, so one warning being logged does not silence the other.
enum Cause : unsigned { kNoParent = 1, kNoWaypoints = 2 };
}  // namespace

void YolTakipQXT::Describe(TypeInfo& t) {
    t.Field("DonusNoktalari", &YolTakipQXT::DonusNoktalari);
    t.Field("waypoint", &YolTakipQXT::waypoint);
    t.Field("mesafe", &YolTakipQXT::mesafe);
    t.Field("sayac", &YolTakipQXT::sayac);
}

void YolTakipQXT::Warn(unsigned cause, const char* line) {
    if (warned_ & cause) return;
    warned_ |= cause;
    Log::Line(gameObject().name + ": " + line);
}

void YolTakipQXT::OnStart() {
    // The list is rebuilt from the parent's children, so entries loaded through the field are
    // dropped.
    waypoint.clear();
    if (Transform* parent = DonusNoktalari.get()) {
        for (const auto& child : parent->gameObject().children())
            waypoint.emplace_back(&child->transform());
    } else {
        Warn(kNoParent, "dönüş noktaları yok");
    }
    Log::Line(gameObject().name + ": " + std::to_string(waypoint.size()) + " dönüş noktası");
}

void YolTakipQXT::OnFrame() {
    // A waypoint destroyed since set-up drops out of the circuit.
    std::erase_if(waypoint, [](const Ref<Transform>& w) { return !w; });
    if (waypoint.empty()) return Warn(kNoWaypoints, "dönüş noktası yok");
    // Pruning can shorten the list, and the index is also a loaded field, so it is checked before
    // use.
    if (sayac < 0 || sayac >= static_cast<int>(waypoint.size())) sayac = 0;

    const float dt = Time::deltaTime();
    Transform& self = transform();
    const Vec3 target = waypoint[static_cast<size_t>(sayac)]->position();
    const Vec3 position = self.position();
    mesafe = math::Distance(position, target);
    // Standing on the waypoint gives no direction to face: the heading is kept.
    const Vec3 toTarget = target - position;
    if (math::Length(toTarget) > 1e-4f) {
        const Quat look = math::LookRotation(toTarget, math::kUp);
        // A 0.02 s frame turns 4% of the remaining way; the clamp makes frames of 0.5 s or more
        // turn fully without overshooting.
        self.SetRotation(math::Slerp(self.rotation(), look, math::Clamp01(kTurnRate * dt)));
    }
    self.Translate(math::kForward * (kSpeed * dt), Space::Self);
    // Uses the distance measured before this frame's move.
    if (mesafe <= kReachRadius) ++sayac;
    if (sayac >= static_cast<int>(waypoint.size())) sayac = 0;
}
