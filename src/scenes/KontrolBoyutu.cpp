#include "scenes/KontrolBoyutu.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/RectTransform.h"
#include "scenes/Ayarlar.h"

KORAVEN_COMPONENT(KontrolBoyutu);

void KontrolBoyutu::Describe(TypeInfo& t) {
    t.RunsWhilePaused();
    t.Field("Olcek", &KontrolBoyutu::Olcek);
}

void KontrolBoyutu::OnStart() {
    for (const auto& child : gameObject().children())
        if (auto* rect = child->GetComponent<RectTransform>())
            controls_.push_back({Ref<RectTransform>(rect), rect->anchoredPosition,
                                 child->transform().localScale()});
    const float wanted = static_cast<float>(ayarlar::Oku(ayarlar::KontrolBoyutu, true)) / 100.0f;
    Olcek = 1.0f;
    Apply(wanted);
}

void KontrolBoyutu::OnFrame() {
    const float wanted = static_cast<float>(ayarlar::Oku(ayarlar::KontrolBoyutu)) / 100.0f;
    if (wanted != Olcek) Apply(wanted);
}

void KontrolBoyutu::Apply(float scale) {
    Olcek = scale;
    for (Authored& a : controls_) {
        RectTransform* rect = a.rect.get();
        if (!rect) continue;
        // The anchored position is measured from the anchor corner, so scaling it scales
        // the control's distance from that corner.
        // Position first and synced, so that the layout then reads the scaled Transform as
        // agreeing with it.
        rect->anchoredPosition = a.position * scale;
        rect->Sync();
        rect->transform().SetLocalScale(a.scale * scale);
        rect->Sync();
    }
}
