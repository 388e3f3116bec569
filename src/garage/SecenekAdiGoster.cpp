/*
 * Works out the label text afresh every frame from the buy button's option name, so no button has
 * to notify it of a change.
 */
#include "garage/SecenekAdiGoster.h"

#include "garage/SatinAl.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "profile/ProfileKeys.h"

KORAVEN_COMPONENT(SecenekAdiGoster);

void SecenekAdiGoster::Describe(TypeInfo& t) {
    t.Field("SatınAlSimgesi", &SecenekAdiGoster::SatınAlSimgesi);
    t.Field("Metin", &SecenekAdiGoster::Metin);
    t.Field("Secenekler", &SecenekAdiGoster::Secenekler);
    t.Field("Adlar", &SecenekAdiGoster::Adlar);
}

void SecenekAdiGoster::OnLateFrame() {
    Text* label = Metin.get();
    if (!label) return;
    const SatınAl* buy = SatınAlSimgesi ? SatınAlSimgesi->GetComponent<SatınAl>() : nullptr;
    std::string name = buy ? buy->SecenekAdi : std::string();
    if (name.empty()) name = SettingsStore::GetString(profile::Araba.name);
    // The two lists pair by index and the shorter one sets the bound: with three option names and
    // two display names, the third option shows its raw name. The first match wins.
    for (std::size_t i = 0; i < Secenekler.size() && i < Adlar.size(); ++i)
        if (Secenekler[i] == name) {
            label->text = Adlar[i];
            return;
        }
    label->text = name;
}
