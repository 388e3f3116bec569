// The option buttons' pictures: a button, the buy panel's preview and the next-car button
// show the picture of their option from the previews folder where it exists, and keep
// their icon where it does not; the photo studio shows only the subject a run asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "garage/GarajArabaDegistir.h"
#include "garage/SatinAl.h"
#include "garage/SecenekResmi.h"
#include "platform/core/GameObject.h"
#include "platform/gui/GuiSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsStoreSystem.h"
#include "platform/ui/Image.h"
#include "support/SceneFixture.h"

namespace {

class OptionPictures : public ::testing::Test {
protected:
    OptionPictures() {
        fx.engine.AddSystem(gui);
        fx.engine.AddSystem(store);
        // The process id in the name keeps test processes running at the same time out of each
        // other's folder.
        folder = std::filesystem::temp_directory_path() /
                 ("koraven-pictures-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        gui.picturesFolder = folder.string();
        // Araba1 and Teker3 get no file on purpose; they are the options that must keep their
        // icon. The files hold only a few letters, because these tests compare sprite names and do
        // not look at the pixels.
        for (const char* option : {"Teker2", "Araba2", "Araba3"})
            std::ofstream(garage::OptionPictureFile(folder.string(), option)) << "png";
    }
    ~OptionPictures() override { std::filesystem::remove_all(folder); }

    // The sprite name expected for an option with a picture: the "file:" prefix and the path
    // within this test's folder.
    std::string Picture(const char* option) {
        return "file:" + garage::OptionPictureFile(folder.string(), option);
    }
    // "ring" stands for the icon a button already has, so a sprite still reading "ring" was left
    // alone.
    Image* Icon(const char* name) {
        Image* image = fx.Make(name)->AddComponent<Image>();
        image->sprite = "ring";
        return image;
    }

    SceneFixture fx;
    GuiSystem gui;
    SettingsStoreSystem store;
    std::filesystem::path folder;
};

TEST_F(OptionPictures, AButtonShowsItsOptionsPictureOrKeepsItsIcon) {
    struct Case {
        const char* option;
        bool pictured;
    };
    for (const Case c : {Case{"Teker2", true}, Case{"Teker3", false}, Case{"", false}}) {
        SCOPED_TRACE(c.option);
        GameObject* go = fx.Make("Secenek");
        Image* image = go->AddComponent<Image>();
        image->sprite = "ring";
        image->color = {0.5f, 0.5f, 0.5f, 1.0f};
        // The object is inactive while the component is added and its option filled in. Activating
        // it afterwards runs the set-up with the option known; added to an active object, the
        // component would start with an empty one.
        go->SetActive(false);
        go->AddComponent<SecenekResmi>()->Secenek = c.option;
        go->SetActive(true);
        EXPECT_EQ(image->sprite, c.pictured ? Picture(c.option) : "ring");
        // The grey tint suits an icon but would darken a picture, so it becomes 1 for a picture
        // and stays 0.5 where the icon is kept.
        EXPECT_EQ(image->color.r, c.pictured ? 1.0f : 0.5f) << "a picture is drawn untinted";
    }
}

TEST_F(OptionPictures, ThePreviewFollowsTheOptionOnDisplayAndTheNextCarButtonTheNextCar) {
    SettingsStore::SetString("Araba", "Araba2");
    GameObject* buyObject = fx.Make("SatinAlButonu");
    SatınAl* buy = buyObject->AddComponent<SatınAl>();
    Image* preview = Icon("Resim");
    preview->gameObject().AddComponent<SecenekResmiGoster>()->SatınAlSimgesi = buyObject;

    GameObject* nextObject = fx.Make("SonrakiOtomobil");
    auto* next = nextObject->AddComponent<GarajArabaDegistir>();
    for (const char* car : {"Araba1", "Araba2", "Araba3"}) next->Araba.emplace_back(fx.Make(car));
    // Hiding the first and last leaves Araba2 as the car on show, which makes Araba3 the next one.
    // The list order decides this, not the stored car, though here both name Araba2.
    next->Araba[0]->SetActive(false);
    next->Araba[2]->SetActive(false);
    Image* nextPicture = Icon("Simge");
    nextPicture->gameObject().AddComponent<SonrakiArabaResmi>()->Dugme = nextObject;

    fx.Step();
    EXPECT_EQ(preview->sprite, Picture("Araba2")) << "the fitted car before any option";
    EXPECT_EQ(nextPicture->sprite, Picture("Araba3")) << "the car after the one on show";

    buy->SecenekAdi = "Teker2";
    fx.Step();
    EXPECT_EQ(preview->sprite, Picture("Teker2"));
    // An option without a picture (a paint colour) keeps what its button put there.
    preview->sprite = "circle";
    // There is no file for Renk3. The preview must neither take a new picture nor fall back to
    // that of Teker2, so "circle" has to survive the frame.
    buy->SecenekAdi = "Renk3";
    fx.Step();
    EXPECT_EQ(preview->sprite, "circle");

    // On the last car the next one is the first, which has no picture: the icon stays.
    next->Araba[1]->SetActive(false);
    next->Araba[2]->SetActive(true);
    nextPicture->sprite = "fa:car";
    fx.Step();
    EXPECT_EQ(nextPicture->sprite, "fa:car");
}

TEST_F(OptionPictures, TheStudioShowsOnlyTheSubjectARunAsksFor) {
    struct Case {
        const char* stored;  ///< "FotografKonusu", or nullptr for none
        int shown;
    };
    // `shown` is an index into `groups`. A missing key and an unknown name both fall back to index
    // 0, so the studio is not left empty.
    for (const Case c : {Case{"Teker", 1}, Case{"Spoiler", 2}, Case{nullptr, 0}, Case{"X", 0}}) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // Each row has its own scene and store; a subject stored by one row would otherwise still
        // be there for the row that tests a missing key.
        SceneFixture studio;
        SettingsStoreSystem own;
        studio.engine.AddSystem(own);
        if (c.stored) SettingsStore::SetString("FotografKonusu", c.stored);
        GameObject* groups[] = {studio.Make("Araba"), studio.Make("Teker"), studio.Make("Spoiler")};
        GameObject* holder = studio.Make("Studyo");
        // The studio object stays inactive until its list of subjects is complete, because the
        // choice is made when it becomes active.
        holder->SetActive(false);
        auto* late = holder->AddComponent<FotografStudyosu>();
        for (GameObject* g : groups) late->Konular.emplace_back(g);
        holder->SetActive(true);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(groups[i]->activeSelf(), i == c.shown) << i;
    }
}

}  // namespace
