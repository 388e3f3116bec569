#include "garage/SatinAl.h"

#include "garage/FittedVariants.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/ProfileKeys.h"

KORAVEN_COMPONENT(SatınAl);

namespace {

constexpr const char* kBodyPrefix = "Kaporta";
constexpr const char* kBodyMaterial = "Kaporta (Instance)";
constexpr float kMenuDelay = 3.0f;     ///< s of game time from the purchase to the menu load
constexpr float kPulseRate = 5.0f;     ///< pulse-wave units per second
constexpr float kPulseHeight = 2.0f;   ///< the pulse scale rises 0 → 2 and back
constexpr float kPulseWindow = 0.05f;  ///< the pulse ends this close to the label's own scale
constexpr float kRefusedShrink = 0.1f;

}  // namespace

void SatınAl::Describe(TypeInfo& t) {
    t.Field("SatinAlmaGizlenecekNesneler", &SatınAl::SatinAlmaGizlenecekNesneler);
    t.Field("SecenekPuanı", &SatınAl::SecenekPuanı);
    t.Field("Puan", &SatınAl::Puan);
    t.Field("SecenekTuru", &SatınAl::SecenekTuru);
    t.Field("SecenekAdi", &SatınAl::SecenekAdi);
    t.Field("PuanMetni", &SatınAl::PuanMetni);
    t.Field("PuanYetersiz", &SatınAl::PuanYetersiz);
    t.Field("SahneDegistir", &SatınAl::SahneDegistir);
    t.Field("SatinAlindi", &SatınAl::SatinAlindi);
    t.Field("PuanMetniİlkBoyut", &SatınAl::PuanMetniİlkBoyut);
    t.Field("Boyut", &SatınAl::Boyut);
    t.Field("YukleniyorNesnesi", &SatınAl::YukleniyorNesnesi);
    t.Field("TumObjeler", &SatınAl::TumObjeler);
    t.Field("OncekiSecenekAdi", &SatınAl::OncekiSecenekAdi);
    t.Field("Renk", &SatınAl::Renk);
    t.Field("sayac", &SatınAl::sayac);
    t.Field("SecenekRenk", &SatınAl::SecenekRenk);
    t.Field("GosterilenRenk", &SatınAl::GosterilenRenk);
}

void SatınAl::OnSetUp() {
    TumObjeler.clear();
    for (GameObject* go : scene().ActiveObjects()) TumObjeler.emplace_back(go);
    if (SettingsStore::HasKey(profile::Renk.name))
        sayac = SettingsStore::GetInt(profile::Renk.name);
    garage::SeedPartKeys();

    // A stored colour this palette does not hold paints the fresh-profile colour.
    PaintBodies(profile::PaletteIndex(Renk, sayac));

    for (const profile::StringKey& key : {profile::Tekerlek, profile::Spoiler, profile::Araba})
        garage::ShowFittedVariant(key, scene().ActiveObjects());
}

void SatınAl::OnStart() {
    if (Text* label = PuanMetni.get()) PuanMetniİlkBoyut = label->transform().localScale();
    ShowStoredPoints();
}

void SatınAl::OnPointerDown(const PointerEventData&) {
    Satin();
}

void SatınAl::Satin() {
    if (SatinAlindi) return;
    Puan = SettingsStore::GetInt(profile::Puan.name);
    // The points must exceed the price; a damaged negative balance is refused like any other.
    if (Puan <= SecenekPuanı) {
        Boyut.x -= kRefusedShrink;
        Boyut.y -= kRefusedShrink;
        SetLabelScale(Boyut);
        PuanYetersiz = true;
        return;
    }
    bool bought = false;
    for (const char* kind : {profile::Tekerlek.name, profile::Spoiler.name, profile::Araba.name}) {
        if (SecenekTuru != kind) continue;
        SettingsStore::SetString(kind, SecenekAdi);
        Puan = SettingsStore::GetInt(profile::Puan.name);
        SettingsStore::SetInt(profile::Puan.name, Puan - SecenekPuanı);
        ShowStoredPoints();
        bought = true;
    }
    // Paint: a colour of this palette only, stored with the new points in the same frame.
    if (SecenekTuru == profile::Renk.name &&
        SecenekRenk == profile::PaletteIndex(Renk, SecenekRenk)) {
        SettingsStore::SetInt(profile::Renk.name, SecenekRenk);
        sayac = SecenekRenk;
        Puan = SettingsStore::GetInt(profile::Puan.name);
        SettingsStore::SetInt(profile::Puan.name, Puan - SecenekPuanı);
        ShowStoredPoints();
        bought = true;
    }
    if (bought)
        Log::Line("SatınAl: bought " + SecenekAdi + " for " + std::to_string(SecenekPuanı) +
                  " points");
    else
        Log::Line("SatınAl: no option on display (kind \"" + SecenekTuru + "\"); nothing bought");

    for (const Ref<GameObject>& go : SatinAlmaGizlenecekNesneler)
        if (go) go->SetActive(false);
    SahneDegistir = true;
    if (YukleniyorNesnesi) YukleniyorNesnesi->SetActive(true);
    StartRoutine(LoadNewScene());
    SatinAlindi = true;
    if (SahneDegistir && YukleniyorNesnesi)
        if (Image* image = YukleniyorNesnesi->GetComponent<Image>()) image->SetEnabled(true);
}

Routine SatınAl::LoadNewScene() {
    co_await Wait(kMenuDelay);
    co_await SceneManager::LoadSceneAsync(0);
}

void SatınAl::OnFrame() {
    if (PuanYetersiz) {
        const float wave = math::Tri(Time::time() * kPulseRate, kPulseHeight);
        Boyut.x = wave;
        Boyut.y = wave;
        if (Boyut.x > PuanMetniİlkBoyut.x - kPulseWindow &&
            Boyut.x < PuanMetniİlkBoyut.x + kPulseWindow) {
            PuanYetersiz = false;
            Boyut = PuanMetniİlkBoyut;
        }
        SetLabelScale(Boyut);
    }

    // Paint on display: the car wears it; any other kind brings the stored colour back.
    const bool paintShown = SecenekTuru == profile::Renk.name;
    const int wanted = profile::PaletteIndex(Renk, paintShown ? SecenekRenk : sayac);
    if (wanted != GosterilenRenk) PaintBodies(wanted);

    if (!SecenekAdi.empty() && SecenekAdi != OncekiSecenekAdi) {
        OncekiSecenekAdi = SecenekAdi;
        if (paintShown) return;  // a colour is no variant of the car's parts
        std::vector<GameObject*> all;
        all.reserve(TumObjeler.size());
        for (const Ref<GameObject>& go : TumObjeler)
            if (go) all.push_back(go.get());
        garage::ShowVariant(SecenekAdi, all);
    }
}

// Every car of the garage wears the paint, the hidden ones too, so the next car shown is
// already in the colour on display.
void SatınAl::PaintBodies(int index) {
    Color32 paint;
    if (!profile::PaletteColor(Renk, index, paint)) return;
    GosterilenRenk = index;
    for (const Ref<GameObject>& go : TumObjeler) {
        if (!go || go->name.size() < 7 || !go->name.starts_with(kBodyPrefix)) continue;
        if (MeshRenderer* renderer = go->GetComponent<MeshRenderer>())
            for (Material& m : renderer->materials())
                if (m.name == kBodyMaterial) m.color = paint.ToColor();
    }
}

void SatınAl::SetLabelScale(const Vec3& scale) {
    if (Text* label = PuanMetni.get()) label->transform().SetLocalScale(scale);
}

void SatınAl::ShowStoredPoints() {
    if (Text* label = PuanMetni.get())
        label->text = std::to_string(SettingsStore::GetInt(profile::Puan.name));
}
