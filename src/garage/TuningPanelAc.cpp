/*
 * Eases a panel's height towards one of two targets after a tap. Ac only raises Tiklandi; OnFrame
 * does the moving and, on arrival, clears it and flips TuningPanelDurum, which makes the next tap
 * go the other way.
 */
#include "garage/TuningPanelAc.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(TuningPanelAc);

namespace {

constexpr float kEaseRate = 5.0f;  ///< share of the remaining distance per second
constexpr float kSettle = 2.0f;    ///< world units around a target that count as there

// Both ends are excluded: for a target of 100, 98.5 is near and 98 is not.
bool Near(float y, float target) {
    return y > target - kSettle && y < target + kSettle;
}

}  // namespace

void TuningPanelAc::Describe(TypeInfo& t) {
    t.Field("TuningPanelDurum", &TuningPanelAc::TuningPanelDurum);
    t.Field("Panel", &TuningPanelAc::Panel);
    t.Field("IlkKoordinat", &TuningPanelAc::IlkKoordinat);
    t.Field("SonKoordinat", &TuningPanelAc::SonKoordinat);
    t.Field("Pozisyon", &TuningPanelAc::Pozisyon);
    t.Field("Tiklandi", &TuningPanelAc::Tiklandi);
}

void TuningPanelAc::OnStart() {
    if (!Panel) return;
    const Vec3 at = Panel->transform().position();
    // Every step of a slide writes this x back, so the panel keeps the column it had at the start.
    Pozisyon = {at.x, at.y};
}

void TuningPanelAc::Ac() {
    Tiklandi = true;
}

void TuningPanelAc::OnPointerDown(const PointerEventData&) {
    Ac();
}

void TuningPanelAc::OnFrame() {
    if (!Panel) return;
    Transform& panel = Panel->transform();
    if (Tiklandi) {
        const float target = TuningPanelDurum ? IlkKoordinat : SonKoordinat;
        // The clamp stops a long frame from overshooting: 0.02 s gives a share of 0.1, and
        // anything from 0.2 s up lands on the target.
        const float t = std::clamp(Time::deltaTime() * kEaseRate, 0.0f, 1.0f);
        const float y = panel.position().y;
        Pozisyon.y = y + (target - y) * t;
        panel.SetPosition(Vec3{Pozisyon.x, Pozisyon.y, 0.0f});
    }
    const float y = panel.position().y;
    if (Near(y, SonKoordinat) && Tiklandi && !TuningPanelDurum) {
        Tiklandi = false;
        TuningPanelDurum = true;
    }
    // Cannot undo the block above in the same frame, even with the two heights close together,
    // because that block has cleared Tiklandi.
    if (Near(y, IlkKoordinat) && Tiklandi && TuningPanelDurum) {
        Tiklandi = false;
        TuningPanelDurum = false;
    }
}
