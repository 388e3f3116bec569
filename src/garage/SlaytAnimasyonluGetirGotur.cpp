/*
 * Slides a UI panel between a shown and a hidden position by moving its local position a little
 * each frame. Aktif selects the direction and GelisYonu the axis and limits. A press only flips
 * Aktif flags, through Bas and SetSlidingPanels; the movement itself happens in OnFrame of each
 * component. OnStart must have found the panel's RectTransform first, otherwise OnFrame does
 * nothing.
 */
#include "garage/SlaytAnimasyonluGetirGotur.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/RectTransform.h"

KORAVEN_COMPONENT(SlaytAnimasyonluGetirGotur);

void SlaytAnimasyonluGetirGotur::Describe(TypeInfo& t) {
    t.Field("Kanvas", &SlaytAnimasyonluGetirGotur::Kanvas);
    t.Field("Aktif", &SlaytAnimasyonluGetirGotur::Aktif);
    t.Field("GelisYonu", &SlaytAnimasyonluGetirGotur::GelisYonu);
    t.Field("SuankiPozisyon", &SlaytAnimasyonluGetirGotur::SuankiPozisyon);
    t.Field("KaymaHızı", &SlaytAnimasyonluGetirGotur::KaymaHızı);
    t.Field("AcilacakMenu", &SlaytAnimasyonluGetirGotur::AcilacakMenu);
    t.Field("KapatılacakMenuler", &SlaytAnimasyonluGetirGotur::KapatılacakMenuler);
    t.Field("CarpanDegeri", &SlaytAnimasyonluGetirGotur::CarpanDegeri);
}

void SetSlidingPanels(const std::vector<Ref<GameObject>>& objects, bool aktif) {
    for (const Ref<GameObject>& go : objects)
        if (go)
            if (auto* panel = go->GetComponent<SlaytAnimasyonluGetirGotur>()) panel->Aktif = aktif;
}

void SlaytAnimasyonluGetirGotur::OnStart() {
    // Looked up once, so assigning another AcilacakMenu after the start does not change which
    // panel moves.
    if (AcilacakMenu) KontrolEdilecekMenu = AcilacakMenu->GetComponent<RectTransform>();
}

void SlaytAnimasyonluGetirGotur::OnFrame() {
    RectTransform* menu = KontrolEdilecekMenu.get();
    if (!menu || !Kanvas) return;
    Transform& panel = menu->transform();
    const Rect canvas = Kanvas->rect();
    const Rect own = menu->rect();
    const float Wc = canvas.width, Hc = canvas.height;
    const float Wm = own.width, Hm = own.height;
    const float C = CarpanDegeri;
    // At 300 units per second, a frame of 0.02 s moves the panel 6 units.
    const float step = KaymaHızı * Time::deltaTime();

    // Read back from the transform each frame, so a move made elsewhere is carried on from, not
    // overwritten.
    SuankiPozisyon = panel.localPosition();
    Vec3 p = SuankiPozisyon;
    if (Aktif) {
        switch (GelisYonu) {
            case Yon::Ust:
                // With Hm = 400 and C = 0.5 the panel comes down until y is 200 or less.
                if (p.y > Hm * C) p.y -= step;
                break;
            case Yon::Alt:
                // With Hm = 400, Hc = 1000 and C = 0.5 the limit is (800 - 1000) * 0.5 = -100.
                if (p.y < (2.0f * Hm - Hc) * C) p.y += step;
                break;
            case Yon::Sol:
                if (p.x < C) p.x += step;
                break;
            case Yon::Sag:
                if (p.x > C) p.x -= step;
                break;
        }
    } else {
        switch (GelisYonu) {
            case Yon::Ust:
                if (p.y < Hc - Hm) p.y += step;
                break;
            case Yon::Alt:
                if (p.y > Hm - Hc) p.y -= step;
                break;
            case Yon::Sol:
                // Half of each width puts a centred panel just outside the canvas: 1920 and 600
                // give -1260.
                if (p.x > -(Wc / 2.0f + Wm / 2.0f)) p.x -= step;
                break;
            case Yon::Sag:
                if (p.x < Wc / 2.0f + Wm / 2.0f) p.x += step;
                break;
        }
    }
    // A panel at rest is not written to, since p differs from the position read only when a branch
    // moved it.
    if (p != SuankiPozisyon) panel.SetLocalPosition(p);
}

void SlaytAnimasyonluGetirGotur::Bas() {
    // The toggle comes first, so a panel that lists itself among those to close ends closed.
    if (auto* own = gameObject().GetComponent<SlaytAnimasyonluGetirGotur>())
        own->Aktif = !own->Aktif;
    SetSlidingPanels(KapatılacakMenuler, false);
}

void SlaytAnimasyonluGetirGotur::OnPointerDown(const PointerEventData&) {
    Bas();
}
