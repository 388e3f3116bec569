/*
 * Fills the shared buy button with this paint option when it is pressed, and updates the price
 * label and preview to match. It only reads the worn colour from the settings store and writes
 * nothing back.
 */
#include "garage/BoyaSecenegi.h"

#include "garage/SatinAl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/ProfileKeys.h"

KORAVEN_COMPONENT(BoyaSecenegi);

void BoyaSecenegi::Describe(TypeInfo& t) {
    t.Field("SatınAlSimgesi", &BoyaSecenegi::SatınAlSimgesi);
    t.Field("RenkNo", &BoyaSecenegi::RenkNo);
    t.Field("SecenekPuanı", &BoyaSecenegi::SecenekPuanı);
    t.Field("FiyatMetni", &BoyaSecenegi::FiyatMetni);
    t.Field("SecenekResmiGostermeNesnesi", &BoyaSecenegi::SecenekResmiGostermeNesnesi);
    t.Field("TakiliMetni", &BoyaSecenegi::TakiliMetni);
}

void BoyaSecenegi::OnPointerDown(const PointerEventData&) {
    Goster();
}

void BoyaSecenegi::Goster() {
    // The buy button is checked before anything is changed, so a failed press leaves the label and
    // preview as they were.
    SatınAl* buy = SatınAlSimgesi ? SatınAlSimgesi->GetComponent<SatınAl>() : nullptr;
    if (!buy) {
        Log::Line("BoyaSecenegi: colour " + std::to_string(RenkNo) + " has no buy button to load");
        return;
    }
    // A fresh profile wears the first colour.
    const int worn = SettingsStore::HasKey(profile::Renk.name)
                         ? SettingsStore::GetInt(profile::Renk.name)
                         : profile::Renk.seed;
    const bool own = worn == RenkNo;
    // With colour 3 priced at 250, a player wearing colour 1 sees "-250" and the button gets 250;
    // one wearing colour 3 sees TakiliMetni and the button gets 0.
    const int price = own ? 0 : SecenekPuanı;
    if (Text* label = FiyatMetni.get())
        label->text = own ? TakiliMetni : "-" + std::to_string(price);
    buy->SecenekPuanı = price;
    buy->SecenekTuru = profile::Renk.name;
    // The option name is the key's name with the colour number appended, so RenkNo must differ
    // between options.
    buy->SecenekAdi = profile::Renk.name + std::to_string(RenkNo);
    buy->SecenekRenk = RenkNo;
    // The preview takes both sprite and tint from this option's own image, and stays unchanged if
    // either image is missing.
    if (Image* preview = SecenekResmiGostermeNesnesi.get())
        if (const Image* swatch = GetComponent<Image>()) {
            preview->sprite = swatch->sprite;
            preview->color = swatch->color;
        }
}
