// The profile on the menu screen: seeding a fresh install and showing what is stored.

#include <gtest/gtest.h>

#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsStoreSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "profile/PlayerCar.h"
#include "profile/ProfileKeys.h"
#include "profile/PuanYakitRenkGoster.h"
#include "support/SceneFixture.h"
#include "support/StoreFixture.h"

namespace {

// This colour and the gauge size below are what the scene holds before the display acts. Finding
// them again after a frame shows that the display left both alone.
constexpr Color kSwatchSceneColour{0.5f, 0.5f, 0.5f, 1.0f};
constexpr float kGaugeSceneSize = 0.3f;

// The menu screen with the component that seeds and shows the profile. Build() is separate from
// the constructor so that a test can fill the store first: a key that is already there is shown, a
// missing one is seeded.
struct Menu {
    // Declared before the fixture, so it is destroyed after the engine that it was added to.
    SettingsStoreSystem store;
    SceneFixture f;
    // Added at construction, so the SettingsStore calls a test makes before Build() already reach
    // this menu's own store.
    Menu() { f.engine.AddSystem(store); }
    Text* points = nullptr;
    Image* swatch = nullptr;
    Scrollbar* gauge = nullptr;
    PuanYakitRenkGoster* display = nullptr;

    void Build() {
        f.scene().BeginBuild();
        GameObject* canvas = f.Make("Canvas");
        points = f.Make("Puan", canvas)->AddComponent<Text>();
        GameObject* swatchObject = f.Make("Renk", canvas);
        swatch = swatchObject->AddComponent<Image>();
        swatch->color = kSwatchSceneColour;
        GameObject* gaugeObject = f.Make("Yakit", canvas);
        gauge = gaugeObject->AddComponent<Scrollbar>();
        gauge->handleRect = f.Make("Tutamak", gaugeObject)->AddComponent<RectTransform>();
        // Set during the build, so the start of the display may still replace it.
        gauge->SetSize(kGaugeSceneSize);
        display = f.Make("Profil", canvas)->AddComponent<PuanYakitRenkGoster>();
        display->PuanMetni = points;
        display->BoyanacakParcalar = swatchObject;
        display->YakıtGöstergesi = gauge;
        f.scene().EndBuild();
    }
};

// Swatch and gauge are set only from keys that were present at the start, so a fresh install keeps
// their scene look. The points label is read from the store in each frame and shows the seeded
// 1000 straight away.
TEST(ProfileSeeding, AFreshInstallGetsTheDefaultProfileAndShowsItsPoints) {
    Menu menu;
    menu.Build();
    menu.f.Step();
    EXPECT_EQ(SettingsStore::GetInt(profile::Renk.name), 0);
    EXPECT_EQ(SettingsStore::GetInt(profile::Puan.name), 1000);
    EXPECT_EQ(SettingsStore::GetFloat(profile::Yakit.name), 200.0f);
    EXPECT_EQ(SettingsStore::GetString(profile::Tekerlek.name), "Teker1");
    EXPECT_EQ(SettingsStore::GetString(profile::Spoiler.name), "Spoiler1");
    EXPECT_EQ(SettingsStore::GetString(profile::Araba.name), "Araba1");
    EXPECT_EQ(menu.points->text, "1000") << "from the end of the first frame";
    EXPECT_EQ(menu.swatch->color, kSwatchSceneColour) << "seeded keys leave the display as it was";
    EXPECT_FLOAT_EQ(menu.gauge->size(), kGaugeSceneSize);
}

TEST(ProfileSeeding, TheSeededKeysHaveTheirTypes) {
    Menu menu;
    menu.Build();
    menu.f.Step();
    // Going through the whole key list means that a key added to it must also be seeded, or this
    // test fails.
    for (const profile::KeyInfo& key : profile::kAllKeys) {
        const SettingValue* value = menu.store.table().Find(key.name);
        ASSERT_NE(value, nullptr) << key.name;
        // index() is compared with the number of the key's type, so that enum has to keep the
        // order of SettingValue's alternatives.
        EXPECT_EQ(value->index(), static_cast<std::size_t>(key.type)) << key.name;
    }
}

TEST(ProfileSeeding, ASecondStartWritesNothingAndShowsTheStoredProfile) {
    Menu menu;
    SettingsStore::SetInt(profile::Renk.name, 3);
    SettingsStore::SetInt(profile::Puan.name, 4321);
    SettingsStore::SetFloat(profile::Yakit.name, 55.0f);
    SettingsStore::SetString(profile::Tekerlek.name, "Teker3");
    SettingsStore::SetString(profile::Spoiler.name, "Spoiler2");
    SettingsStore::SetString(profile::Araba.name, "Araba2");
    // The writes above count as changes too. Clearing them leaves only what the start itself
    // writes, which has to be nothing.
    menu.store.table().ClearChanges();

    menu.Build();
    menu.f.Step();
    EXPECT_EQ(menu.store.table().changeCount(), 0u);
    EXPECT_EQ(SettingsStore::GetString(profile::Tekerlek.name), "Teker3");
    EXPECT_EQ(menu.points->text, "4321");
    EXPECT_EQ(menu.swatch->color, profile::kPaintPalette[3].ToColor());
    // The gauge shows fuel / 100, so 55 units give 0.55.
    EXPECT_FLOAT_EQ(menu.gauge->size(), 0.55f);
}

TEST(ProfileSeeding, OnlyMissingKeysAreSeeded) {
    Menu menu;
    SettingsStore::SetString(profile::Araba.name, "Araba3");
    // Seeding asks whether the key exists and not what it holds; a test for a positive value would
    // hand an empty tank 200 units.
    SettingsStore::SetFloat(profile::Yakit.name, -0.004f);  // the tank ran dry last time
    menu.Build();
    menu.f.Step();
    EXPECT_EQ(SettingsStore::GetString(profile::Araba.name), "Araba3");
    EXPECT_EQ(SettingsStore::GetFloat(profile::Yakit.name), -0.004f) << "not refilled to 200";
    // -0.004 / 100 lies below zero, and the size has to end at exactly 0.
    EXPECT_EQ(menu.gauge->size(), 0.0f) << "an empty gauge";
    EXPECT_EQ(SettingsStore::GetInt(profile::Puan.name), 1000);
}

TEST(ProfileSeeding, TheLabelFollowsPointsChangedAnywhere) {
    Menu menu;
    menu.Build();
    menu.f.Step();
    // Nothing tells the display about this write; it finds the new value when it reads the store
    // in the next frame.
    SettingsStore::SetInt(profile::Puan.name, 3000);  // a reward video, say
    menu.f.Step();
    EXPECT_EQ(menu.points->text, "3000");
}

// An index beyond the palette falls back to entry 0 for showing only. The stored 99 stays as it
// is, so looking at the menu does not change the profile.
TEST(ProfileSeeding, AColourOutsideThePaletteShowsTheFirstColour) {
    Menu menu;
    SettingsStore::SetInt(profile::Renk.name, 99);
    menu.Build();
    menu.f.Step();
    EXPECT_EQ(menu.swatch->color, profile::kPaintPalette[0].ToColor());
    EXPECT_EQ(SettingsStore::GetInt(profile::Renk.name), 99);
}

TEST(ProfileSeeding, AMenuWithoutItsDisplayStillSeeds) {
    Menu menu;
    menu.Build();
    // Cleared after the build but before the first step, so both the seeding and the label's
    // update have to run without their targets.
    menu.display->PuanMetni = nullptr;
    menu.display->BoyanacakParcalar = nullptr;
    menu.display->YakıtGöstergesi = nullptr;
    // The second frame repeats the label's update once the keys exist.
    menu.f.Step(2);
    for (const profile::KeyInfo& key : profile::kAllKeys)
        EXPECT_TRUE(SettingsStore::HasKey(key.name)) << key.name;
}

TEST(PlayerCar, IsTheStoredCarOrTheSeededOneBeforeAnySeeding) {
    // No menu is built here, so nothing seeds the store and the first name can only be the
    // fallback. It equals the menu's seed, so a track gives the same car before and after the menu
    // has run.
    TestStore store;
    // A track started before the menu ever seeded the profile drives the first car.
    EXPECT_EQ(profile::PlayerCarName(), "Araba1");
    SettingsStore::SetString(profile::Araba.name, "Araba3");
    EXPECT_EQ(profile::PlayerCarName(), "Araba3");
    // A stored name is used as it stands, even one no scene holds.
    SettingsStore::SetString(profile::Araba.name, "");
    EXPECT_EQ(profile::PlayerCarName(), "");
}

}  // namespace
