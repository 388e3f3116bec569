/*
 * Puts option pictures from disk onto UI images and chooses which subject group of the photo scene
 * is visible. PictureOf turns an option name into a path that exists, and Show places it on the
 * image. One component does this once at set-up; the two late-frame ones work out a name each
 * frame and go on to the disk only when it differs from GosterilenSecenek. FotografStudyosu shares
 * none of this and only switches its groups on or off at set-up.
 */
#include "garage/SecenekResmi.h"

#include <filesystem>

#include "garage/GarajArabaDegistir.h"
#include "garage/SatinAl.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "platform/gui/GuiSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "profile/ProfileKeys.h"

KORAVEN_COMPONENT(SecenekResmi);
KORAVEN_COMPONENT(SecenekResmiGoster);
KORAVEN_COMPONENT(SonrakiArabaResmi);
KORAVEN_COMPONENT(FotografStudyosu);

namespace {

constexpr const char* kSubjectKey = "FotografKonusu";

/// The picture of `option` in the engine's previews folder, or empty when there is none.
std::string PictureOf(const Component& c, const std::string& option) {
    if (option.empty()) return {};
    Engine* engine = c.scene().engine();
    const GuiSystem* gui = engine ? engine->Get<GuiSystem>() : nullptr;
    if (!gui || gui->picturesFolder.empty()) return {};
    const std::string file = garage::OptionPictureFile(gui->picturesFolder, option);
    std::error_code ec;
    // With the error_code overload a failed check does not throw; it counts as no picture.
    return std::filesystem::exists(file, ec) ? file : std::string();
}

// An empty path leaves both sprite and colour untouched, so the image keeps its previous content.
// White replaces any colour set before, such as a paint swatch's.
void Show(Image* image, const std::string& file) {
    if (!image || file.empty()) return;
    image->sprite = "file:" + file;
    image->color = Color::White();
}

}  // namespace

namespace garage {

std::string OptionPictureFile(const std::string& folder, const std::string& option) {
    return folder + "/secenek_" + option + ".png";
}

}  // namespace garage

void SecenekResmi::Describe(TypeInfo& t) {
    t.Field("Secenek", &SecenekResmi::Secenek);
}

void SecenekResmi::OnSetUp() {
    Show(GetComponent<Image>(), PictureOf(*this, Secenek));
}

void SecenekResmiGoster::Describe(TypeInfo& t) {
    t.Field("SatınAlSimgesi", &SecenekResmiGoster::SatınAlSimgesi);
    t.Field("GosterilenSecenek", &SecenekResmiGoster::GosterilenSecenek);
}

void SecenekResmiGoster::OnLateFrame() {
    const SatınAl* buy = SatınAlSimgesi ? SatınAlSimgesi->GetComponent<SatınAl>() : nullptr;
    std::string option = buy ? buy->SecenekAdi : std::string();
    // Falls back to the profile's car when there is no buy button or it names no option.
    if (option.empty()) option = SettingsStore::GetString(profile::Araba.name);
    if (option == GosterilenSecenek) return;
    // Stored before the lookup, so an option without a picture is looked for once and not every
    // frame.
    GosterilenSecenek = option;
    Show(GetComponent<Image>(), PictureOf(*this, option));
}

void SonrakiArabaResmi::Describe(TypeInfo& t) {
    t.Field("Dugme", &SonrakiArabaResmi::Dugme);
    t.Field("GosterilenSecenek", &SonrakiArabaResmi::GosterilenSecenek);
}

void SonrakiArabaResmi::OnLateFrame() {
    const GarajArabaDegistir* next = Dugme ? Dugme->GetComponent<GarajArabaDegistir>() : nullptr;
    if (!next || next->Araba.empty()) return;
    // Finds the first active car, passing over null entries; i equals the list's size when none is
    // active, and the picture then stays as it is.
    std::size_t i = 0;
    while (i < next->Araba.size() && !(next->Araba[i] && next->Araba[i]->activeSelf())) ++i;
    if (i == next->Araba.size()) return;
    // The modulo wraps the list: with three cars and index 2 on show, (2 + 1) % 3 gives car 0.
    const Ref<GameObject>& car = next->Araba[(i + 1) % next->Araba.size()];
    if (!car || car->name == GosterilenSecenek) return;
    GosterilenSecenek = car->name;
    Show(GetComponent<Image>(), PictureOf(*this, car->name));
}

void FotografStudyosu::Describe(TypeInfo& t) {
    t.Field("Konular", &FotografStudyosu::Konular);
}

void FotografStudyosu::OnSetUp() {
    const std::string subject = SettingsStore::GetString(kSubjectKey);
    // The whole list is searched before any group is switched, because the first group is the
    // fallback only when no name matches.
    bool found = false;
    for (const Ref<GameObject>& group : Konular)
        if (group && group->name == subject) found = true;
    for (std::size_t i = 0; i < Konular.size(); ++i)
        if (GameObject* group = Konular[i].get())
            group->SetActive(found ? group->name == subject : i == 0);
}
