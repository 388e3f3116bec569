// The garage's shop: which variants are on show, the next-car and option buttons, the buy
// button with its pulse, the turntable, the paint booth and the tuning panel.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "garage/BoyaSecenegi.h"
#include "garage/Boyama.h"
#include "garage/FittedVariants.h"
#include "garage/GarajArabaDegistir.h"
#include "garage/GarajArabaDondur.h"
#include "garage/SahipOlunanParcalariGoster.h"
#include "garage/SatinAl.h"
#include "garage/SecenekAktiflestir.h"
#include "garage/TuningOyunGecisYap.h"
#include "garage/TuningPanelAc.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsStoreSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/YakitPuanKontrol.h"
#include "support/SceneFixture.h"

namespace {

/// A scene with a store and input of its own; objects made between Build() and Done() are
/// set up together, as a loaded scene's are.
class ShopTest : public ::testing::Test {
protected:
    // The screen size is fixed since the turntable test gives its touches in pixels: with a width
    // of 1200 the centre is at 600, a quarter at 300 and a third at 400.
    ShopTest() {
        fx.engine.AddSystem(store);
        fx.engine.AddSystem(input);
        fx.engine.screen.width = 1200;
        fx.engine.screen.height = 800;
        logSink = Log::AddSink([this](const std::string& line) { log.push_back(line); });
    }
    // The sink holds `this`, so it is removed before the `log` it writes to is destroyed.
    ~ShopTest() override { Log::RemoveSink(logSink); }

    GameObject* Make(const std::string& name) { return fx.Make(name); }
    // Looks among active objects only, so a hidden object and one that does not exist both count
    // as not shown.
    bool Shown(const char* name) {
        for (GameObject* go : fx.scene().ActiveObjects())
            if (go->name == name) return true;
        return false;
    }
    std::string Str(const char* key) { return SettingsStore::GetString(key); }
    int Points() { return SettingsStore::GetInt("Puan"); }

    /// A buy button with a points label, set up after the objects already made.
    SatınAl* MakeBuyButton() {
        // The label starts at scale 1, the size that the pulse of a refused purchase is measured
        // against. Its text is not filled in here; tests that read it run a frame first.
        label = Make("PuanMetni")->AddComponent<Text>();
        label->transform().SetLocalScale({1, 1, 1});
        GameObject* go = Make("SatinAlButonu");
        buy = go->AddComponent<SatınAl>();
        buy->PuanMetni = label;
        return buy;
    }

    SceneFixture fx;
    SettingsStoreSystem store;
    InputSystem input;
    std::vector<std::string> log;
    int logSink = 0;
    Text* label = nullptr;
    SatınAl* buy = nullptr;
};

TEST_F(ShopTest, TheFittedVariantIsShownAndOnlyItsOwnKindIsHidden) {
    SettingsStore::SetString("Tekerlek", "Teker2");
    // Teker2SolOn belongs to Teker2 and Teker3Arka to Teker3, so what follows the number is
    // ignored when choosing. "Teke" is shorter than the kind's own name and Spoiler2 is of another
    // kind; both must be left as they are.
    const char* names[] = {"Teker1", "Teker2", "Teker2SolOn", "Teker3Arka", "Teke", "Spoiler2"};
    std::vector<GameObject*> objects;
    for (const char* n : names) objects.push_back(Make(n));
    objects[1]->SetActive(false);  // hidden since set-up: the pass shows it again
    garage::ShowFittedVariant(profile::Tekerlek, objects);
    const bool expected[] = {false, true, true, false, true, true};
    for (std::size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(objects[i]->activeSelf(), expected[i]) << names[i];
}

TEST_F(ShopTest, AFreshGarageWritesTheDefaultPartsAndShowsThem) {
    for (const char* n : {"Araba1", "Araba2", "Teker1", "Teker2", "Spoiler1", "Spoiler3"}) Make(n);
    // Adding the component to an active object runs its set-up at once, so the keys and the
    // visible parts are checked without a frame. The parts have to exist before this line.
    Make("Vitrin")->AddComponent<SahipOlunanParcalariGoster>();
    EXPECT_EQ(Str("Tekerlek"), "Teker1");
    EXPECT_EQ(Str("Spoiler"), "Spoiler1");
    EXPECT_EQ(Str("Araba"), "Araba1");
    EXPECT_FALSE(SettingsStore::HasKey("Puan")) << "only the part keys are seeded here";
    for (const char* n : {"Araba1", "Teker1", "Spoiler1"}) EXPECT_TRUE(Shown(n)) << n;
    for (const char* n : {"Araba2", "Teker2", "Spoiler3"}) EXPECT_FALSE(Shown(n)) << n;
}

// Falling back affects the display only. The stored name stays, so the part would be shown again
// if it came back, and the one log line names the part that was not found. The stored Araba3 does
// exist and causes no message.
TEST_F(ShopTest, AStoredPartThatNoLongerExistsShowsTheFirstVariantAndKeepsTheProfile) {
    SettingsStore::SetString("Tekerlek", "Teker9");
    SettingsStore::SetString("Araba", "Araba3");
    for (const char* n : {"Araba1", "Araba2", "Araba3", "Teker1", "Teker2"}) Make(n);
    Make("Vitrin")->AddComponent<SahipOlunanParcalariGoster>();
    EXPECT_TRUE(Shown("Teker1"));
    EXPECT_FALSE(Shown("Teker2"));
    EXPECT_TRUE(Shown("Araba3"));
    EXPECT_EQ(Str("Tekerlek"), "Teker9") << "the profile is not rewritten";
    // Must hold before `log[0]` is read on the next line.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Teker9"), std::string::npos);
}

TEST_F(ShopTest, TheNextCarButtonCyclesAndPricesTheFittedCarAtNothing) {
    SettingsStore::SetString("Araba", "Araba1");
    std::vector<GameObject*> cars{Make("Araba1"), Make("Araba2"), Make("Araba3")};
    cars[1]->SetActive(false);
    cars[2]->SetActive(false);
    MakeBuyButton();
    GameObject* go = Make("SonrakiAraba");
    go->AddComponent<Image>()->sprite = "fa:car";
    auto* next = go->AddComponent<GarajArabaDegistir>();
    for (GameObject* c : cars) next->Araba.emplace_back(c);
    // Prices go by position, matching `Araba`: Araba2 costs 4000 and Araba3 9000.
    next->SecenekPuanı = {0, 4000, 9000};
    next->SatınAlSimgesi = &buy->gameObject();
    next->FiyatMetni = Make("Fiyat")->AddComponent<Text>();
    next->SecenekResmiGostermeNesnesi = Make("Resim")->AddComponent<Image>();
    GameObject* openPanel = Make("AcikPanel");
    next->PasifYapılacakNesneler.emplace_back(openPanel);

    struct Step {
        int shown;
        const char* price;
        int buyPrice;
    };
    // Three presses go from car 0 to 1, 2 and back to 0. Back at the stored car the label reads
    // "Takılı" in place of a price, and the buy button gets 0, so pressing it would cost nothing.
    for (const Step s : {Step{1, "-4000", 4000}, Step{2, "-9000", 9000}, Step{0, "Takılı", 0}}) {
        next->Degistir();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(cars[i]->activeSelf(), i == s.shown);
        EXPECT_EQ(next->FiyatMetni->text, s.price);
        EXPECT_EQ(buy->SecenekPuanı, s.buyPrice);
        EXPECT_EQ(buy->SecenekTuru, "Araba");
        EXPECT_EQ(buy->SecenekAdi, cars[s.shown]->name);
    }
    EXPECT_FALSE(openPanel->activeSelf());
    // There is no picture for the car in this test, so the image takes the icon of the button that
    // was pressed.
    EXPECT_EQ(next->SecenekResmiGostermeNesnesi->sprite, "fa:car");
    EXPECT_TRUE(Str("Araba") == "Araba1") << "stepping fits nothing";
}

// Selecting wheels that are already fitted is ignored altogether, unlike cycling to the fitted
// car, which puts it into the buy button at price 0. Had the press gone through, the 800 would
// have replaced 1500.
TEST_F(ShopTest, TheFittedWheelsButtonLeavesTheOtherWheelsInTheBuyButton) {
    SettingsStore::SetString("Tekerlek", "Teker1");
    MakeBuyButton();
    auto option = [&](const char* name, int price) {
        auto* o = Make(std::string(name) + "Buton")->AddComponent<SecenekAktiflestir>();
        o->SatınAlSimgesi = &buy->gameObject();
        o->SecenekTuru = "Tekerlek";
        o->SecenekAdi = name;
        o->SecenekPuanı = price;
        o->FiyatMetni = label;
        return o;
    };
    SecenekAktiflestir* fitted = option("Teker1", 800);
    SecenekAktiflestir* other = option("Teker3", 1500);
    other->Aktiflestir();
    EXPECT_EQ(buy->SecenekAdi, "Teker3");
    EXPECT_EQ(label->text, "-1500");
    fitted->Aktiflestir();
    EXPECT_EQ(buy->SecenekAdi, "Teker3");
    EXPECT_EQ(buy->SecenekPuanı, 1500);
    EXPECT_EQ(label->text, "-1500");
}

TEST_F(ShopTest, OptionButtonsWhoseSceneObjectsAreGoneChangeNothingAndSaySo) {
    SettingsStore::SetString("Araba", "Araba1");
    GameObject* first = Make("Araba1");
    GameObject* second = Make("Araba2");
    MakeBuyButton();
    auto* next = Make("SonrakiOtomobil")->AddComponent<GarajArabaDegistir>();
    next->Araba = {first, second};
    next->SecenekPuanı = {0, 6000};
    next->SatınAlSimgesi = &buy->gameObject();
    auto* wheels = Make("SecenekTeker2")->AddComponent<SecenekAktiflestir>();
    wheels->SecenekTuru = "Tekerlek";
    wheels->SecenekAdi = "Teker2";
    wheels->SecenekPuanı = 1500;
    fx.scene().Destroy(second);
    fx.scene().Destroy(&buy->gameObject());
    // Lets the destruction take effect, so the references to the second car and the buy button are
    // empty when the buttons are pressed.
    fx.Step();
    // Drops earlier messages, so the two lines counted below come from the two presses.
    log.clear();

    // The next car has to be found before the current one is hidden; the other order would leave
    // the garage empty here.
    next->Degistir();
    EXPECT_TRUE(first->activeSelf()) << "the car on show stays when the next one is gone";
    wheels->Aktiflestir();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(Str("Araba"), "Araba1");
    EXPECT_FALSE(SettingsStore::HasKey("Puan"));
}

TEST_F(ShopTest, APurchaseNeedsMorePointsThanThePrice) {
    struct Case {
        const char* what;
        SettingValue stored;
        int price;
        bool bought;
    };
    // The balance must be greater than the price, not equal to it: 1001 buys for 1000, and 1000
    // does not. The same comparison refuses a free option at 0 or below, as 0 > 0 is false.
    const Case cases[] = {
        {"one point more", 1001, 1000, true},
        {"exactly the price", 1000, 1000, false},
        {"one point short", 999, 1000, false},
        {"a negative balance and a free option", -5, 0, false},
        {"points stored as text", std::string("lots"), 0, false},
        {"no points at all and a free option", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFixture scene;
        SettingsStoreSystem own;
        scene.engine.AddSystem(own);
        // Written straight into the table because a stored value may be of another type, as in the
        // row that keeps text under a key normally read as a number.
        own.table().Set("Puan", c.stored);
        own.table().Set("Tekerlek", std::string("Teker1"));
        auto* points = scene.Make("PuanMetni")->AddComponent<Text>();
        auto* b = scene.Make("Satin")->AddComponent<SatınAl>();
        b->PuanMetni = points;
        scene.Step();
        // Read the same way as after the purchase, so the row with text compares like with like.
        const int before = SettingsStore::GetInt("Puan");
        b->SecenekTuru = "Tekerlek";
        b->SecenekAdi = "Teker2";
        b->SecenekPuanı = c.price;
        b->Satin();
        EXPECT_EQ(b->SatinAlindi, c.bought);
        EXPECT_EQ(b->PuanYetersiz, !c.bought);
        EXPECT_EQ(SettingsStore::GetString("Tekerlek"), c.bought ? "Teker2" : "Teker1");
        EXPECT_EQ(SettingsStore::GetInt("Puan"), c.bought ? before - c.price : before);
    }
}

TEST_F(ShopTest, ABoughtWheelSetIsFittedPaidForShownAndFurtherPressesAreIgnored) {
    SettingsStore::SetInt("Puan", 5000);
    GameObject* shop = Make("MagazaPaneli");
    GameObject* loading = Make("Yukleniyor");
    // The loading picture is hidden twice over, by its disabled image and its inactive object. The
    // purchase has to undo both for it to be seen.
    loading->AddComponent<Image>()->SetEnabled(false);
    loading->SetActive(false);
    MakeBuyButton();
    buy->SatinAlmaGizlenecekNesneler.emplace_back(shop);
    buy->YukleniyorNesnesi = loading;
    fx.Step();
    EXPECT_EQ(label->text, "5000");
    buy->SecenekTuru = "Tekerlek";
    buy->SecenekAdi = "Teker2";
    buy->SecenekPuanı = 1200;
    buy->Satin();
    // The first press takes 1200 from 5000 and leaves 3800. If this one counted too, the balance
    // would be 2600.
    buy->Satin();  // the second press of the same frame
    EXPECT_EQ(Points(), 3800);
    EXPECT_EQ(Str("Tekerlek"), "Teker2");
    EXPECT_EQ(label->text, "3800");
    EXPECT_FALSE(shop->activeSelf());
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_TRUE(loading->GetComponent<Image>()->enabled());
    EXPECT_TRUE(buy->SahneDegistir);
}

// Points and option are two separate keys. Saved apart, a game killed in between could have
// charged the player without fitting the car, or the reverse.
TEST_F(ShopTest, ThePointsAndTheFittedOptionReachTheDiskInOneCommit) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("koraven-shop-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, so the store opens empty.
    std::filesystem::remove_all(file);
    ASSERT_TRUE(store.Open((file / "profile.db").string()));
    SettingsStore::SetInt("Puan", 5000);
    SettingsStore::SetString("Araba", "Araba1");
    MakeBuyButton();
    // This frame also commits the starting profile; the first check below expects to find it on
    // the disk.
    fx.Step();
    buy->SecenekTuru = "Araba";
    buy->SecenekAdi = "Araba2";
    buy->SecenekPuanı = 4000;
    buy->Satin();

    // Opens the file through a second store, which sees what has been committed and not what the
    // first one still holds in memory. A missing key reads as an empty name or −1, which matches
    // no expected pair.
    auto onDisk = [&] {
        SettingsStoreSystem reader;
        EXPECT_TRUE(reader.Open((file / "profile.db").string()));
        const SettingValue* car = reader.table().Find("Araba");
        const SettingValue* points = reader.table().Find("Puan");
        return std::make_pair(car ? std::get<std::string>(*car) : "",
                              points ? std::get<int>(*points) : -1);
    };
    // The game killed before the frame ends: the disk still holds the old profile whole.
    EXPECT_EQ(onDisk(), std::make_pair(std::string("Araba1"), 5000));
    // Commits come at most once a second: until then the old profile, whole; then both.
    for (int frame = 0; frame < 70; ++frame) {
        fx.Step();
        const auto seen = onDisk();
        // Either whole profile is accepted, since the frame of the commit is not fixed. A mixture
        // such as Araba2 with 5000 points fails. Seventy frames are about 1.17 s, enough for one
        // commit at one a second.
        EXPECT_TRUE(seen == std::make_pair(std::string("Araba1"), 5000) ||
                    seen == std::make_pair(std::string("Araba2"), 1000))
            << seen.first << " " << seen.second;
    }
    EXPECT_EQ(onDisk(), std::make_pair(std::string("Araba2"), 1000));
    // The file is closed before its folder is deleted.
    store.Close();
    std::filesystem::remove_all(file);
}

TEST_F(ShopTest, ARefusedPressPulsesThePointsLabelUntilItIsBackToItsOwnSize) {
    SettingsStore::SetInt("Puan", 100);
    MakeBuyButton();
    fx.Step();
    buy->SecenekTuru = "Araba";
    buy->SecenekAdi = "Araba2";
    buy->SecenekPuanı = 4000;
    buy->Satin();
    EXPECT_TRUE(buy->PuanYetersiz);
    EXPECT_FLOAT_EQ(label->transform().localScale().x, -0.1f) << "Boyut starts at 0";
    // The wave rises from 0 at 10 units a second; the pulse ends as it first nears 1.
    std::vector<float> scales;
    // The bound of 600 frames, ten seconds, makes a pulse that does not end fail the test rather
    // than hang it.
    for (int i = 0; i < 600 && buy->PuanYetersiz; ++i) {
        fx.Step();
        scales.push_back(label->transform().localScale().x);
    }
    EXPECT_FALSE(buy->PuanYetersiz);
    ASSERT_GT(scales.size(), 5u);
    EXPECT_LT(scales.front(), 0.5f);
    // The last frame of the pulse sets the scale to exactly 1 and not merely near it, so the label
    // does not drift in size over many refused presses.
    EXPECT_FLOAT_EQ(label->transform().localScale().x, 1.0f);
    EXPECT_EQ(Points(), 100);
    EXPECT_FALSE(SettingsStore::HasKey("Araba") && Str("Araba") == "Araba2");
    // A new refused press starts from the label's own size less 0.1.
    buy->Satin();
    EXPECT_FLOAT_EQ(label->transform().localScale().x, 0.9f);
}

TEST_F(ShopTest, TheOptionOnDisplayIsShownOnTheCarAndAnEmptyKindBuysNothing) {
    SettingsStore::SetInt("Puan", 500);
    SettingsStore::SetString("Spoiler", "Spoiler1");
    SettingsStore::SetInt("Renk", 3);
    GameObject* body = Make("KaportaUst");
    // Paint goes by material name, so the body part needs one called "Kaporta" to take the stored
    // colour.
    body->AddComponent<MeshRenderer>()->SetMaterials({Material{.name = "Kaporta"}});
    for (const char* n : {"Spoiler1", "Spoiler2", "Spoiler2Kanat"}) Make(n);
    MakeBuyButton();
    EXPECT_FALSE(Shown("Spoiler2Kanat")) << "hidden by the fitted pass at set-up";
    const Color paint = profile::kPaintPalette[3].ToColor();
    EXPECT_FLOAT_EQ(body->GetComponent<MeshRenderer>()->materials()[0].color.b, paint.b);
    // Only the name is set, not the kind. The name alone is enough to show the spoiler on the car,
    // while `Satin` needs the kind to know what to store.
    buy->SecenekAdi = "Spoiler2";
    fx.Step();
    EXPECT_TRUE(Shown("Spoiler2Kanat")) << "objects hidden since set-up come back";
    EXPECT_FALSE(Shown("Spoiler1"));
    buy->Satin();
    // The purchase starts because 500 is more than the price of 0, but without a kind nothing is
    // written: the points and the fitted spoiler stay the same.
    EXPECT_TRUE(buy->SatinAlindi);
    EXPECT_EQ(Points(), 500);
    EXPECT_EQ(Str("Spoiler"), "Spoiler1");
}

TEST_F(ShopTest, TheTurntableSpinsTurnsUnderAFingerAndHearsTheSecondFinger) {
    GameObject* table = Make("Platform");
    auto* spin = table->AddComponent<GarajArabaDondur>();
    // Read anew on each call. The angle can wrap, so 3° less 15° may come back as 348°; that is
    // why the drag is compared through `DeltaAngle`.
    auto yaw = [&] { return table->transform().eulerAngles().y; };
    fx.Step(60);
    EXPECT_NEAR(yaw(), 3.0f, 0.05f) << "3°/s by itself";

    // One finger in the centre dragged 10 px right: the car turns 15° against it, spin off.
    input.SetTouches({Touch{.fingerId = 0, .position = {600, 400}}});
    fx.Step();
    // The touch has landed but not moved. The angle is taken here so that only the drag is
    // measured, at 1.5° for each pixel.
    const float before = yaw();
    input.SetTouches({Touch{.fingerId = 0, .position = {610, 400}, .phase = TouchPhase::Moved}});
    fx.Step();
    EXPECT_NEAR(math::DeltaAngle(before, yaw()), -15.0f, 0.05f);
    EXPECT_FLOAT_EQ(spin->x, -15.0f);
    EXPECT_FALSE(spin->ButonSağ);
    input.SetTouches({});
    fx.Step(2);
    const float still = yaw();
    fx.Step(30);
    // The angle is the same after half a second without a finger, in which the spin would have
    // added 1.5°.
    EXPECT_FLOAT_EQ(yaw(), still) << "the spin stays off after the finger lifts";

    // A second finger in the centre turns the spin back on; two fingers do not drag.
    input.SetTouches({Touch{.fingerId = 0, .position = {350, 400}},
                      Touch{.fingerId = 1, .position = {600, 400}}});
    fx.Step(2);
    EXPECT_TRUE(spin->ButonSağ);

    // A drag left of the tap region (0.25·W..W/3) turns the car but leaves the spin alone.
    spin->ButonSağ = true;
    input.SetTouches({Touch{.fingerId = 0, .position = {320, 400}}});
    fx.Step();
    // 320 and 330 lie between 300 and 400 on this screen, away from the centre. The same 10 pixels
    // give the same −15°, but the spin flag keeps its value.
    input.SetTouches({Touch{.fingerId = 0, .position = {330, 400}, .phase = TouchPhase::Moved}});
    fx.Step();
    EXPECT_TRUE(spin->ButonSağ);
    EXPECT_FLOAT_EQ(spin->x, -15.0f);
}

TEST_F(ShopTest, PaintBoothsCycleThePaletteAndChargeAllButTheStepBackToTheFirst) {
    GameObject* car = Make("Araba1");
    auto* score = car->AddComponent<YakıtPuanKontrol>();
    auto* paint = car->AddComponent<Boyama>();
    // Three colours, and only the last has any blue. That is why the loop below can follow the
    // paint through the blue channel alone.
    paint->Renk = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    GameObject* part = Make("KaportaSol");
    // The glass comes first in the list, so the paint has to find "Kaporta" by name and not take
    // the first material.
    part->AddComponent<MeshRenderer>()->SetMaterials(
        {Material{.name = "Cam"}, Material{.name = "Kaporta"}});
    paint->BoyanacakParcalar.emplace_back(part);
    GameObject* booth = Make("BoyaKabini");
    booth->tag = "Boya";
    auto* boothCollider = booth->AddComponent<BoxCollider>();
    GameObject* wall = Make("Duvar");
    auto* wallCollider = wall->AddComponent<BoxCollider>();

    score->Puan = 50.0f;
    // A coat costs 50 and the score must exceed it, so exactly 50 is refused. The trigger is
    // called by hand, with no physics involved.
    paint->OnTriggerEnter(*boothCollider);
    EXPECT_EQ(paint->sayac, 0) << "50 points are not enough";
    score->Puan = 1000.0f;
    paint->OnTriggerEnter(*wallCollider);
    EXPECT_EQ(paint->sayac, 0) << "only a paint booth paints";
    const int colours[] = {1, 2, 0, 1, 2};
    // From 1000, the steps to colours 1 and 2 take 50 each and leave 900. The step from 2 back to
    // 0 is free, so 900 appears twice; then charging starts again.
    const float points[] = {950, 900, 900, 850, 800};
    for (int i = 0; i < 5; ++i) {
        paint->OnTriggerEnter(*boothCollider);
        EXPECT_EQ(paint->sayac, colours[i]);
        EXPECT_FLOAT_EQ(score->Puan, points[i]);
        EXPECT_FLOAT_EQ(part->GetComponent<MeshRenderer>()->materials()[1].color.b,
                        colours[i] == 2 ? 1.0f : 0.0f);
    }
    EXPECT_FALSE(SettingsStore::HasKey("Renk")) << "the booth's colour is not stored";
}

TEST_F(ShopTest, TheTuningPanelEasesOpenIgnoresTapsWhileMovingAndCloses) {
    GameObject* panel = Make("TuningPaneli");
    panel->transform().SetPosition({5, -300, 7});
    auto* button = Make("TuningButonu")->AddComponent<TuningPanelAc>();
    button->Panel = panel;
    button->IlkKoordinat = -300;
    button->SonKoordinat = 0;
    fx.Step();
    button->Ac();
    fx.Step();
    // Each frame closes 5 × 1/60, a twelfth, of the distance still left: the first goes from −300
    // to −275. The panel also moves to z = 0, while x keeps its value.
    EXPECT_NEAR(panel->transform().position().y, -300 + 300 * (5.0f / 60.0f), 1e-3f);
    EXPECT_FLOAT_EQ(panel->transform().position().x, 5.0f);
    EXPECT_FLOAT_EQ(panel->transform().position().z, 0.0f);
    fx.Step(5);
    // Accepted, this tap would reverse the slide and the panel would end closed; it is ignored, so
    // the panel is open after three seconds.
    button->Ac();  // a tap mid-slide
    fx.Simulate(3.0f);
    EXPECT_TRUE(button->TuningPanelDurum);
    EXPECT_FALSE(button->Tiklandi);
    EXPECT_GT(panel->transform().position().y, -2.0f);
    // Easing by a share of the rest comes ever closer without arriving, so the slide ends once it
    // is near enough. At a twelfth a frame the gap falls from 300 to under 2 in about 58 frames,
    // well within the three seconds.
    EXPECT_LT(panel->transform().position().y, 0.0f) << "it stops short, unsnapped";
    button->Ac();
    fx.Simulate(3.0f);
    EXPECT_FALSE(button->TuningPanelDurum);
    EXPECT_LT(panel->transform().position().y, -298.0f);

    // Targets closer than the settling window: each tap opens or closes within its frame.
    button->IlkKoordinat = panel->transform().position().y;
    // The two ends are only 1 apart, so the panel is near enough from the start. The state still
    // has to change with every tap and not get stuck waiting for a movement.
    button->SonKoordinat = button->IlkKoordinat + 1.0f;
    button->Ac();
    fx.Step();
    EXPECT_TRUE(button->TuningPanelDurum);
    button->Ac();
    fx.Step();
    EXPECT_FALSE(button->TuningPanelDurum);
}

TEST_F(ShopTest, TheViewSwitchRefreshesEveryPointsLabelEvenWithNothingToSwitch) {
    SettingsStore::SetInt("Puan", 777);
    auto* sw = Make("Gecis")->AddComponent<TuningOyunGecisYap>();
    Text* a = Make("A")->AddComponent<Text>();
    Text* b = Make("B")->AddComponent<Text>();
    sw->PuanMetinleri = {a, b};
    // Both object lists are still empty here; the labels must be refreshed regardless, not as a
    // side effect of switching something.
    sw->GecisYap();
    EXPECT_EQ(a->text, "777");
    EXPECT_EQ(b->text, "777");
    GameObject* tuning = Make("Tuning");
    GameObject* game = Make("Oyun");
    game->SetActive(false);
    sw->GizlenecekNesneler.emplace_back(tuning);
    sw->GosterilecekNesneler.emplace_back(game);
    sw->GecisYap();
    EXPECT_FALSE(tuning->activeSelf());
    EXPECT_TRUE(game->activeSelf());
}

// ---------------------------------------------------------------- paint in the shop

TEST_F(ShopTest, APaintOnDisplayDressesTheCarAndIsBoughtWithThePointsInOneFrame) {
    SettingsStore::SetInt("Puan", 1000);
    SettingsStore::SetInt("Renk", 1);
    GameObject* body = Make("KaportaUst");
    body->AddComponent<MeshRenderer>()->SetMaterials({Material{.name = "Kaporta"}});
    MakeBuyButton();
    auto* price = Make("Fiyat")->AddComponent<Text>();
    GameObject* swatch = Make("Renk3");
    swatch->AddComponent<Image>()->color = profile::kPaintPalette[3].ToColor();
    auto* option = swatch->AddComponent<BoyaSecenegi>();
    option->SatınAlSimgesi = &buy->gameObject();
    option->RenkNo = 3;
    option->SecenekPuanı = 400;
    option->FiyatMetni = price;
    fx.Step();
    // Fetches the material again on every call, because the colour changes between the checks.
    auto worn = [&] { return body->GetComponent<MeshRenderer>()->materials()[0].color; };
    EXPECT_EQ(worn(), profile::kPaintPalette[1].ToColor()) << "the stored colour at set-up";

    // Choosing a swatch only fills in the price label and the buy button. The car is repainted in
    // the button's next frame, hence the step before the colour is checked, and nothing is stored
    // yet.
    option->Goster();
    EXPECT_EQ(price->text, "-400");
    EXPECT_EQ(buy->SecenekTuru, "Renk");
    EXPECT_EQ(buy->SecenekPuanı, 400);
    fx.Step();
    EXPECT_EQ(worn(), profile::kPaintPalette[3].ToColor()) << "the colour on display";

    // Another kind on display: the car wears its own colour again, its parts untouched.
    buy->SecenekTuru = "Tekerlek";
    buy->SecenekAdi = "Teker2";
    fx.Step();
    EXPECT_EQ(worn(), profile::kPaintPalette[1].ToColor());

    option->Goster();
    fx.Step();
    // 1000 less 400 leaves 600. Colour, points and label are checked straight after the press with
    // no frame between, so they have to change within the call itself.
    buy->Satin();
    EXPECT_EQ(SettingsStore::GetInt("Renk"), 3);
    EXPECT_EQ(Points(), 600);
    EXPECT_EQ(label->text, "600");
    EXPECT_TRUE(buy->SatinAlindi);
    // One more frame shows that the bought colour is now the stored one and is not painted over by
    // the old.
    fx.Step();
    EXPECT_EQ(worn(), profile::kPaintPalette[3].ToColor());
}

TEST_F(ShopTest, PaintOptionsPriceTheWornColourAtNothingAndBuyOnlyPaletteColours) {
    struct Case {
        const char* what;
        int stored;  ///< "Renk", or -1 for a profile without it
        int colour;
        int points;
        const char* label;
        int renkAfter;  ///< -1: still missing
        int pointsAfter;
        bool bought;
    };
    // The price becomes 0 when the colour is already worn, so the purchase passes and changes no
    // points. Having exactly 400 is refused, as elsewhere in the shop. For colour 99 the purchase
    // phase starts, yet neither colour nor points change: a colour that cannot be stored is not
    // charged for.
    const Case cases[] = {
        {"another colour", 2, 5, 1000, "-400", 5, 600, true},
        {"the colour worn now", 2, 2, 1000, "Takılı", 2, 1000, true},
        {"a fresh profile wears the first colour", -1, 0, 1000, "Takılı", 0, 1000, true},
        {"exactly the price", 2, 5, 400, "-400", 2, 400, false},
        {"a colour the palette lacks", 2, 99, 1000, "-400", 2, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFixture scene;
        SettingsStoreSystem own;
        scene.engine.AddSystem(own);
        own.table().Set("Puan", c.points);
        // With −1 the key is left out altogether, which is different from storing 0. The car then
        // counts as wearing colour 0, and buying that colour writes the key.
        if (c.stored >= 0) own.table().Set("Renk", c.stored);
        auto* b = scene.Make("Satin")->AddComponent<SatınAl>();
        b->PuanMetni = scene.Make("PuanMetni")->AddComponent<Text>();
        auto* option = scene.Make("Renk")->AddComponent<BoyaSecenegi>();
        option->SatınAlSimgesi = &b->gameObject();
        option->FiyatMetni = scene.Make("Fiyat")->AddComponent<Text>();
        option->RenkNo = c.colour;
        option->SecenekPuanı = 400;
        scene.Step();
        option->Goster();
        EXPECT_EQ(option->FiyatMetni->text, c.label);
        b->Satin();
        EXPECT_EQ(b->SatinAlindi, c.bought) << "a purchase phase started";
        EXPECT_EQ(SettingsStore::HasKey("Renk"), c.renkAfter >= 0);
        // The value is read only where the key should exist; for a missing key the check above has
        // already said everything.
        if (c.renkAfter >= 0) {
            EXPECT_EQ(SettingsStore::GetInt("Renk"), c.renkAfter);
        }
        EXPECT_EQ(SettingsStore::GetInt("Puan"), c.pointsAfter);
    }
}

}  // namespace
