#include "garage/GarajArabaDondur.h"

#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"

KORAVEN_COMPONENT(GarajArabaDondur);

namespace {

// The region where taps steer the spin: the middle of the screen, a little right of centre
// so the part menus on the left keep their own taps. All bounds are strict.
bool InCentre(Vec2 p, float w, float h) {
    return p.x > w / 3.0f && p.x < 0.75f * w && p.y > 0.25f * h && p.y < 0.75f * h;
}
// A drag may start a little further left than a tap.
bool InDragRegion(Vec2 p, float w, float h) {
    return p.x > 0.25f * w && p.x < 0.75f * w && p.y > 0.25f * h && p.y < 0.75f * h;
}

}  // namespace

void GarajArabaDondur::Describe(TypeInfo& t) {
    t.Field("ButonSağ", &GarajArabaDondur::ButonSağ);
    t.Field("DonusHizi", &GarajArabaDondur::DonusHizi);
    t.Field("x", &GarajArabaDondur::x);
}

void GarajArabaDondur::OnLateFrame() {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const Vec2 mouse = Input::mousePosition();
    if (Input::GetMouseButtonUp(0) && InCentre(mouse, w, h)) ButonSağ = false;
    if (Input::GetMouseButtonUp(1) && InCentre(mouse, w, h)) ButonSağ = true;
    const int touches = Input::touchCount();
    if (touches == 1 && InCentre(Input::GetTouch(0).position, w, h)) ButonSağ = false;
    if (touches == 2 && InCentre(Input::GetTouch(1).position, w, h)) ButonSağ = true;

    if (touches == 1 && InDragRegion(Input::GetTouch(0).position, w, h)) {
        x = -1.5f * Input::GetTouch(0).deltaPosition.x;
        const Quat q = transform().rotation();
        transform().Rotate(Vec3{q.x, x, q.z});
        return;
    }
    if (ButonSağ)
        transform().RotateAround(transform().position(), math::kUp, DonusHizi * Time::deltaTime());
}
