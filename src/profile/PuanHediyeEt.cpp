#include "profile/PuanHediyeEt.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/ParticleSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "profile/HediyeOlustur.h"
#include "profile/ProfileKeys.h"

KORAVEN_COMPONENT(PuanHediyeEt);

namespace {
constexpr int kGiftPoints = 500;
}

void PuanHediyeEt::Describe(TypeInfo& t) {
    t.Field("PuanMetni", &PuanHediyeEt::PuanMetni);
    t.Field("HediyeOlusturNesnesi", &PuanHediyeEt::HediyeOlusturNesnesi);
    t.Field("AltınDagit", &PuanHediyeEt::AltınDagit);
    t.Field("HediyeKazanmaSesEfekti", &PuanHediyeEt::HediyeKazanmaSesEfekti);
}

// Every collider that enters starts its own award; the first to finish hides the gift,
// which ends the others, so one touch pays once.
void PuanHediyeEt::OnTriggerEnter(Collider&) {
    StartRoutine(Bekle());
}

Routine PuanHediyeEt::Bekle() {
    if (ParticleSystem* burst = AltınDagit.get()) burst->Play();
    co_await Wait(1.0f);
    // Straight in the store: the car's controller takes the new total over this frame.
    SettingsStore::SetInt(profile::Puan.name,
                          SettingsStore::GetInt(profile::Puan.name) + kGiftPoints);
    if (Text* label = PuanMetni.get())
        label->text = std::to_string(SettingsStore::GetInt(profile::Puan.name));
    if (AudioSource* reward = HediyeKazanmaSesEfekti.get()) reward->Play();
    if (GameObject* spawnerObject = HediyeOlusturNesnesi.get())
        if (auto* spawner = spawnerObject->GetComponent<HediyeOlustur>()) spawner->SureBaslat();
    gameObject().SetActive(false);
}
