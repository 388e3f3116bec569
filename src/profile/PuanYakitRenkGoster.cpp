/*
 * Shows the stored points, fuel and paint on the menu and fills gaps in the profile store. Swatch
 * and gauge are set once, at start, from keys that already exist, while the points label is read
 * again from the store in every late frame. No total is kept here, so another component changes
 * the label simply by writing to the store.
 */
#include "profile/PuanYakitRenkGoster.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "profile/ProfileKeys.h"

KORAVEN_COMPONENT(PuanYakitRenkGoster);

void PuanYakitRenkGoster::Describe(TypeInfo& t) {
    t.Field("PuanMetni", &PuanYakitRenkGoster::PuanMetni);
    t.Field("Renk", &PuanYakitRenkGoster::Renk);
    t.Field("BoyanacakParcalar", &PuanYakitRenkGoster::BoyanacakParcalar);
    t.Field("YakıtGöstergesi", &PuanYakitRenkGoster::YakıtGöstergesi);
}

// Seeding only fills keys that are missing; a key that exists is shown, never rewritten.
// A display element the scene lacks is skipped, the seeding still runs to the end.
void PuanYakitRenkGoster::OnStart() {
    if (SettingsStore::HasKey(profile::Renk.name)) {
        Image* swatch = BoyanacakParcalar ? BoyanacakParcalar->GetComponent<Image>() : nullptr;
        Color32 paint;
        // The stored number is first turned into an index into Renk. When PaletteColor returns
        // false, the swatch keeps the colour it had.
        const int index = profile::PaletteIndex(Renk, SettingsStore::GetInt(profile::Renk.name));
        if (swatch && profile::PaletteColor(Renk, index, paint)) swatch->color = paint.ToColor();
    } else {
        SettingsStore::SetInt(profile::Renk.name, profile::Renk.seed);
    }

    if (SettingsStore::HasKey(profile::Puan.name))
        ShowPoints(SettingsStore::GetInt(profile::Puan.name));
    else
        SettingsStore::SetInt(profile::Puan.name, profile::Puan.seed);

    if (SettingsStore::HasKey(profile::Yakit.name)) {
        // The gauge size is a fraction: 50 stored units give 0.5.
        if (Scrollbar* gauge = YakıtGöstergesi.get())
            gauge->SetSize(SettingsStore::GetFloat(profile::Yakit.name) / 100.0f);
    } else {
        SettingsStore::SetFloat(profile::Yakit.name, profile::Yakit.seed);
    }

    // These three have nothing to display here, so a missing key is the one case to handle.
    if (!SettingsStore::HasKey(profile::Tekerlek.name))
        SettingsStore::SetString(profile::Tekerlek.name, profile::Tekerlek.seed);
    if (!SettingsStore::HasKey(profile::Spoiler.name))
        SettingsStore::SetString(profile::Spoiler.name, profile::Spoiler.seed);
    if (!SettingsStore::HasKey(profile::Araba.name))
        SettingsStore::SetString(profile::Araba.name, profile::Araba.seed);
}

// After every other update, so the label follows whatever changed the points this frame.
void PuanYakitRenkGoster::OnLateFrame() {
    // Points seeded in OnStart first reach the label here, since that branch stores them without
    // showing them.
    ShowPoints(SettingsStore::GetInt(profile::Puan.name));
}

void PuanYakitRenkGoster::ShowPoints(int points) {
    if (Text* label = PuanMetni.get()) label->text = std::to_string(points);
}
