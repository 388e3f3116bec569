/*
 * Switches between two sets of objects on a press and copies the stored points into the labels.
 * All the work happens at once in GecisYap, and null entries in the lists are skipped.
 */
#include "garage/TuningOyunGecisYap.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "profile/ProfileKeys.h"

KORAVEN_COMPONENT(TuningOyunGecisYap);

void TuningOyunGecisYap::Describe(TypeInfo& t) {
    t.Field("GizlenecekNesneler", &TuningOyunGecisYap::GizlenecekNesneler);
    t.Field("GosterilecekNesneler", &TuningOyunGecisYap::GosterilecekNesneler);
    t.Field("PuanMetinleri", &TuningOyunGecisYap::PuanMetinleri);
}

void TuningOyunGecisYap::OnPointerDown(const PointerEventData&) {
    GecisYap();
}

void TuningOyunGecisYap::GecisYap() {
    for (const Ref<GameObject>& go : GizlenecekNesneler)
        if (go) go->SetActive(false);
    // Runs after the hiding loop, so an object in both lists ends up shown.
    for (const Ref<GameObject>& go : GosterilecekNesneler)
        if (go) go->SetActive(true);
    const std::string points = std::to_string(SettingsStore::GetInt(profile::Puan.name));
    for (const Ref<Text>& label : PuanMetinleri)
        if (Text* text = label.get()) text->text = points;
}
