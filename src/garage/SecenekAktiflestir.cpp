/*
 * Handles a press on a part option in two stages: it compares the option with the fitted parts,
 * then switches the scene objects, price label and picture over and fills in the buy button.
 * Nothing is stored here; the purchase itself is made by `SatınAl::Satin` from the values left in
 * it.
 */
#include "garage/SecenekAktiflestir.h"

#include "garage/SatinAl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/ProfileKeys.h"

KORAVEN_COMPONENT(SecenekAktiflestir);

void SecenekAktiflestir::Describe(TypeInfo& t) {
    t.Field("SatınAlSimgesi", &SecenekAktiflestir::SatınAlSimgesi);
    t.Field("PasifYapılacakNesneler", &SecenekAktiflestir::PasifYapılacakNesneler);
    t.Field("AktifYapılacakNesneler", &SecenekAktiflestir::AktifYapılacakNesneler);
    t.Field("SecenekPuanı", &SecenekAktiflestir::SecenekPuanı);
    t.Field("SecenekTuru", &SecenekAktiflestir::SecenekTuru);
    t.Field("SecenekAdi", &SecenekAktiflestir::SecenekAdi);
    t.Field("VarOlanTekerlek", &SecenekAktiflestir::VarOlanTekerlek);
    t.Field("VarOlanSpoiler", &SecenekAktiflestir::VarOlanSpoiler);
    t.Field("FiyatMetni", &SecenekAktiflestir::FiyatMetni);
    t.Field("SecenekResmiGostermeNesnesi", &SecenekAktiflestir::SecenekResmiGostermeNesnesi);
}

void SecenekAktiflestir::OnPointerDown(const PointerEventData&) {
    Aktiflestir();
}

void SecenekAktiflestir::Aktiflestir() {
    // Read at each press, so a part fitted since the last one counts. Only the pressed kind is
    // refreshed; the other field keeps its earlier value.
    if (SecenekTuru == profile::Tekerlek.name)
        VarOlanTekerlek = SettingsStore::GetString(profile::Tekerlek.name);
    if (SecenekTuru == profile::Spoiler.name)
        VarOlanSpoiler = SettingsStore::GetString(profile::Spoiler.name);
    // The fitted option is already owned: its button leaves the display as it was.
    if (SecenekAdi == VarOlanSpoiler || SecenekAdi == VarOlanTekerlek) return;

    // Shown first, then hidden, so an object in both lists ends hidden.
    for (const Ref<GameObject>& go : AktifYapılacakNesneler)
        if (go) go->SetActive(true);
    for (const Ref<GameObject>& go : PasifYapılacakNesneler)
        if (go) go->SetActive(false);
    // A price of 250 reads "-250"; `Satin` asks for more points than the price, so 251 is the
    // least that buys it.
    if (Text* label = FiyatMetni.get()) label->text = "-" + std::to_string(SecenekPuanı);
    // The three values belong together: `Satin` writes the name under the kind's key and subtracts
    // the price. The changed name also makes `SatınAl::OnFrame` show the variant on the car.
    if (SatınAl* buy = SatınAlSimgesi ? SatınAlSimgesi->GetComponent<SatınAl>() : nullptr) {
        buy->SecenekPuanı = SecenekPuanı;
        buy->SecenekTuru = SecenekTuru;
        buy->SecenekAdi = SecenekAdi;
    } else {
        Log::Line("SecenekAktiflestir: " + SecenekAdi + " has no buy button to load");
    }
    if (Image* preview = SecenekResmiGostermeNesnesi.get())
        if (const Image* own = GetComponent<Image>()) preview->sprite = own->sprite;
}
