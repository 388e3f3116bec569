/*
 * Slides a panel vertically between two limits worked out from the current canvas and panel
 * heights. `Aktif` picks the direction each frame, so flipping it midway turns the panel round
 * from where it is.
 */
#include "garage/GarajSlaytAnimasyonluGetirGotur.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/RectTransform.h"

KORAVEN_COMPONENT(GarajSlaytAnimasyonluGetirGotur);

namespace {
constexpr float kSpeed = 300.0f;  ///< canvas units per second
}  // namespace

void GarajSlaytAnimasyonluGetirGotur::Describe(TypeInfo& t) {
    t.Field("Kanvas", &GarajSlaytAnimasyonluGetirGotur::Kanvas);
    t.Field("Aktif", &GarajSlaytAnimasyonluGetirGotur::Aktif);
}

void GarajSlaytAnimasyonluGetirGotur::OnStart() {
    KontrolEdilecekMenu = gameObject().GetComponent<RectTransform>();
}

void GarajSlaytAnimasyonluGetirGotur::OnFrame() {
    RectTransform* menu = KontrolEdilecekMenu.get();
    if (!menu || !Kanvas) return;
    const float Hc = Kanvas->rect().height;
    const float Hm = menu->rect().height;
    Vec3 p = menu->transform().localPosition();
    const float step = kSpeed * Time::deltaTime();
    // With Hc 600 and Hm 192 the limits are 200 shown and 400 hidden, about 0.67 s apart. The last
    // step is not clamped, so the panel rests up to one step past its limit.
    if (Aktif && p.y > Hc * 0.5f - Hm / 1.92f) {
        p.y -= step;
    } else if (!Aktif && p.y < Hc * 0.5f + Hm / 1.92f) {
        p.y += step;
    } else {
        return;
    }
    menu->transform().SetLocalPosition(p);
}
