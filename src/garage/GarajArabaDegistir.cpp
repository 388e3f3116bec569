#include "garage/GarajArabaDegistir.h"

#include <string>

#include "garage/SatinAl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/ProfileKeys.h"

KORAVEN_COMPONENT(GarajArabaDegistir);

void GarajArabaDegistir::Describe(TypeInfo& t) {
    t.Field("Araba", &GarajArabaDegistir::Araba);
    t.Field("PasifYapılacakNesneler", &GarajArabaDegistir::PasifYapılacakNesneler);
    t.Field("SecenekPuanı", &GarajArabaDegistir::SecenekPuanı);
    t.Field("SatınAlSimgesi", &GarajArabaDegistir::SatınAlSimgesi);
    t.Field("FiyatMetni", &GarajArabaDegistir::FiyatMetni);
    t.Field("TakiliMetni", &GarajArabaDegistir::TakiliMetni);
    t.Field("SecenekResmiGostermeNesnesi", &GarajArabaDegistir::SecenekResmiGostermeNesnesi);
}

void GarajArabaDegistir::OnPointerDown(const PointerEventData&) {
    Degistir();
}

void GarajArabaDegistir::Degistir() {
    for (const Ref<GameObject>& go : PasifYapılacakNesneler)
        if (go) go->SetActive(false);
    if (Image* preview = SecenekResmiGostermeNesnesi.get())
        if (const Image* own = GetComponent<Image>()) preview->sprite = own->sprite;

    std::size_t i = 0;
    while (i < Araba.size() && !(Araba[i] && Araba[i]->activeSelf())) ++i;
    if (i == Araba.size()) return;
    const std::size_t n = i + 1 == Araba.size() ? 0 : i + 1;
    if (!Araba[n]) {
        // A car the scene lost: stay on the one on show rather than leave the turntable empty.
        Log::Line("GarajArabaDegistir: car " + std::to_string(n) + " of the list is missing");
        return;
    }
    Araba[n]->SetActive(true);
    Araba[i]->SetActive(false);

    const std::string& name = Araba[n]->name;
    // A car without a price is a scene error; it is shown as free rather than read past the list.
    const int price = n < SecenekPuanı.size() ? SecenekPuanı[n] : 0;
    const bool fitted = SettingsStore::GetString(profile::Araba.name) == name;
    const int shown = fitted ? 0 : price;
    // The fitted car is the player's own: its label says so rather than showing a price of 0.
    if (Text* label = FiyatMetni.get())
        label->text = fitted ? TakiliMetni : "-" + std::to_string(shown);
    SatınAl* buy = SatınAlSimgesi ? SatınAlSimgesi->GetComponent<SatınAl>() : nullptr;
    if (!buy) {
        Log::Line("GarajArabaDegistir: the buy button is missing");
        return;
    }
    buy->SecenekPuanı = shown;
    buy->SecenekTuru = profile::Araba.name;
    buy->SecenekAdi = name;
}
