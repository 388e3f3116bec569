// The player's settings and languages: safe reads of the store, the settings panel's
// rows, the pause panel, the first drive's hint cards and the menu's showroom car, each
// in a small scene with a store of its own.
#include <gtest/gtest.h>

#include <set>

#include "garage/SlaytAnimasyonluGetirGotur.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsStoreSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "profile/ProfileKeys.h"
#include "scenes/Ayarlar.h"
#include "scenes/AyarlarPaneli.h"
#include "scenes/Dil.h"
#include "scenes/DuraklatmaPaneli.h"
#include "scenes/IpucuKartlari.h"
#include "support/SceneFixture.h"

namespace {

// Gives each test an engine with its own settings store and input, a 1920 x 1080 screen and a list
// of the log lines written so far. Tests that count reports clear the list first.
class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() {
        Log::SetEcho(false);
        sink_ = Log::AddSink([this](const std::string& line) { log.push_back(line); });
        fx.engine.AddSystem(store);
        fx.engine.AddSystem(input);
        fx.engine.screen.width = 1920;
        fx.engine.screen.height = 1080;
    }
    ~SettingsTest() override {
        // The scene goes first, so components are torn down while the store, the input and the log
        // list still exist. The sink writes into that list through this object and must be removed
        // before the members are destroyed.
        fx.engine.SetScene(nullptr);
        Log::RemoveSink(sink_);
        Log::SetEcho(true);
    }
    /// A canvas to hang panels on.
    GameObject* Canvas() {
        GameObject* go = fx.Make("Kanvas");
        // Inside this class the plain name means the helper method, so the component type needs
        // the global qualifier.
        fx.Add<::Canvas>(go);
        return go;
    }
    // Anchors at opposite corners with no size of its own stretch the child over its parent, so a
    // panel made here is as large as the canvas.
    GameObject* Child(GameObject* parent, const char* name) {
        GameObject* go = fx.Make(name, parent);
        auto* rect = fx.Add<RectTransform>(go);
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        rect->sizeDelta = {0, 0};
        return go;
    }

    SceneFixture fx;
    SettingsStoreSystem store;
    InputSystem input;
    std::vector<std::string> log;

private:
    int sink_ = 0;
};

TEST_F(SettingsTest, ValuesOfTheWrongTypeOrOutOfRangeReadAsTheDefaultAndAreReported) {
    struct Case {
        SettingValue stored;
        int read;
        bool reported;
    };
    const Case cases[] = {
        {110, 110, false},
        {80, 80, false},
        {130, 130, false},
        {79, 100, true},
        {131, 100, true},
        {1.5f, 100, true},
        {std::string("büyük"), 100, true},
    };
    for (const Case& c : cases) {
        log.clear();
        // The value goes straight into the table, past the clamping done by Yaz, so that bad
        // values can reach the reader.
        store.table().Set(ayarlar::KontrolBoyutu.name, c.stored);
        // Both ends of 80 to 130 are valid. Just outside, 79 and 131 fall back to 100 rather than
        // to the nearest end, and a float or text does the same.
        EXPECT_EQ(ayarlar::Oku(ayarlar::KontrolBoyutu, true), c.read);
        EXPECT_EQ(log.size(), c.reported ? 1u : 0u);
    }
    store.table().Set(ayarlar::MuzikSesi.name, 1);  // a whole number is a fine volume
    EXPECT_FLOAT_EQ(ayarlar::Oku(ayarlar::MuzikSesi), 1.0f);
    store.table().Set(ayarlar::MuzikSesi.name, 1.2f);
    // Reading 1.2 gives the default 0.8, not the upper limit 1.0.
    EXPECT_FLOAT_EQ(ayarlar::Oku(ayarlar::MuzikSesi), 0.8f);
    // Writes keep to the range.
    ayarlar::Yaz(ayarlar::KontrolBoyutu, 400);
    // Writing differs from reading: 400 is pulled to the nearest end, 130, and not replaced by the
    // default.
    EXPECT_EQ(SettingsStore::GetInt(ayarlar::KontrolBoyutu.name), 130);
}

TEST_F(SettingsTest, NoSettingUsesAProfileKey) {
    // A name used by both would let a setting and a profile value overwrite each other under one
    // key.
    for (const char* key : ayarlar::kAllKeys) {
        profile::KeyType type;
        EXPECT_FALSE(profile::TypeOf(key, type)) << key;
    }
    // A set drops duplicates, so equal sizes mean that no setting key is listed twice.
    EXPECT_EQ(std::set<std::string>(ayarlar::kAllKeys.begin(), ayarlar::kAllKeys.end()).size(),
              ayarlar::kAllKeys.size());
}

TEST_F(SettingsTest, TheLocalePicksTheFirstRunLanguageAndTheSettingOverridesIt) {
    struct Case {
        const char* locale;
        dil::Dil language;
    };
    for (const Case& c :
         {Case{"tr_TR.UTF-8", dil::Dil::Turkce}, Case{"", dil::Dil::Turkce},
          Case{"C.UTF-8", dil::Dil::Turkce}, Case{"POSIX", dil::Dil::Turkce},
          Case{"en_GB.UTF-8", dil::Dil::Ingilizce}, Case{"de_DE", dil::Dil::Ingilizce}})
        EXPECT_EQ(dil::FromLocale(c.locale), c.language) << c.locale;

    // The first run stores what it picked; the setting then decides.
    EXPECT_FALSE(SettingsStore::HasKey(ayarlar::kDil));
    // The first answer depends on the machine's locale, so the test compares the stored code with
    // whatever was picked instead of expecting one language.
    const dil::Dil first = dil::Current();
    EXPECT_EQ(SettingsStore::GetString(ayarlar::kDil), dil::Kod(first));
    dil::Set(dil::Dil::Ingilizce);
    EXPECT_EQ(dil::Metin("basla"), "START");
    dil::Set(dil::Dil::Turkce);
    EXPECT_EQ(dil::Metin("basla"), "BAŞLA");
}

TEST_F(SettingsTest, EveryTextHasBothLanguages) {
    const std::vector<std::string_view> tr = dil::Keys(dil::Dil::Turkce);
    // The lists are compared as vectors, so both languages need the same keys in the same order.
    EXPECT_EQ(tr, dil::Keys(dil::Dil::Ingilizce));
    for (std::string_view key : tr) {
        // A text equal to its own key counts as missing.
        EXPECT_NE(dil::Metin(dil::Dil::Turkce, key), key);
        EXPECT_NE(dil::Metin(dil::Dil::Ingilizce, key), key);
    }
}

TEST_F(SettingsTest, PanelRowsStepWithinTheirRangesAndStoreAtOnce) {
    auto* panel = fx.Add<AyarlarPaneli>(Child(Canvas(), "Ayarlar"));
    // Fixes the language, because the expected words below are Turkish and the first-run choice
    // could be English.
    dil::Set(dil::Dil::Turkce);
    fx.Step();
    EXPECT_FALSE(panel->acik());
    struct Case {
        int row;
        int direction;
        int presses;
        const char* shown;
    };
    // The cases run in order on one panel and each row keeps its value: control size is first
    // pushed to 130, and the nine presses down start from there. More presses are made than the
    // range needs, which shows that a row stops at its end instead of wrapping round.
    const Case cases[] = {
        {0, +1, 5, "100 %"},  // music from 80 % up, stops at 100 %
        {1, -1, 12, "0 %"},   // effects down to silence
        {2, +1, 1, "Eğim"},   // tilt steering
        {3, +1, 5, "130 %"},  // control size up to its top
        {3, -1, 9, "80 %"},   // and down to its bottom
        {4, +1, 1, "Açık"},   // frame rate on
        {5, -1, 1, "Her yerde tam gaz"},
        {7, +1, 1, "Kapalı"},   // shadows off
        {9, -1, 9, "50 %"},     // render scale down to half
        {6, +1, 1, "English"},  // language last: the texts change with it
    };
    for (const Case& c : cases) {
        // The panel is still closed here; rows can be changed and read without opening it.
        for (int i = 0; i < c.presses; ++i) panel->Degistir(c.row, c.direction);
        EXPECT_EQ(panel->Deger(c.row), c.shown) << "row " << c.row;
    }
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat(ayarlar::MuzikSesi.name), 1.0f);
    EXPECT_EQ(SettingsStore::GetInt(ayarlar::KontrolBoyutu.name), 80);
    EXPECT_EQ(SettingsStore::GetString(ayarlar::kDil), "en");
    // This row read "Açık" before the language changed, so the value text is looked up anew and
    // not kept from the earlier press.
    EXPECT_EQ(panel->Deger(4), "On");
}

TEST_F(SettingsTest, WithASlidingPanelTheSettingsStartOffScreenAndSlideInAndOut) {
    GameObject* canvas = Canvas();
    GameObject* go = Child(canvas, "Ayarlar");
    auto* panel = fx.Add<AyarlarPaneli>(go);
    auto* slide = fx.Add<SlaytAnimasyonluGetirGotur>(go);
    slide->Kanvas = canvas->GetComponent<RectTransform>();
    slide->AcilacakMenu = go;
    // At 3000 units per second the 1920 units take 0.64 s, so one simulated second is enough in
    // either direction.
    slide->KaymaHızı = 3000.0f;
    fx.Step();
    // The panel covers the canvas (1920 units wide), so it hides a whole width to the right.
    EXPECT_FLOAT_EQ(go->transform().localPosition().x, 1920.0f);
    EXPECT_FALSE(panel->acik());
    panel->Ac();
    EXPECT_TRUE(panel->acik());
    fx.Simulate(1.0f);
    EXPECT_LE(go->transform().localPosition().x, 0.0f);
    // One 1/60 s frame moves 3000 / 60 = 50 units, so the panel may pass its resting place by that
    // much; the extra 0.001 absorbs float error.
    EXPECT_GT(go->transform().localPosition().x, -50.0f - 1e-3f) << "within one step";
    panel->Kapat();
    fx.Simulate(1.0f);
    EXPECT_GE(go->transform().localPosition().x, 1920.0f);
}

TEST_F(SettingsTest, PausePanelHoldsTheGameOnFocusLossAndTheBackKeyResumesAtTheEndOfTheFrame) {
    GameObject* canvas = Canvas();
    auto* settings = fx.Add<AyarlarPaneli>(Child(canvas, "Ayarlar"));
    auto* pause = fx.Add<DuraklatmaPaneli>(Child(canvas, "Duraklatma"));
    pause->Ayarlar = settings;
    fx.Step();
    EXPECT_FALSE(fx.engine.paused());

    fx.engine.SetFocused(false);
    fx.Step();
    EXPECT_TRUE(fx.engine.paused());
    EXPECT_TRUE(pause->acik());
    // Getting the focus back does not resume the game, as the check after the settings close
    // shows; the player has to do that.
    fx.engine.SetFocused(true);

    // With the settings open over the panel, the back key closes them first.
    settings->Ac();
    input.SetKey(KeyCode::Escape, true);
    // A single press must close only the upper panel. If both panels acted on it, the game would
    // resume behind the settings.
    fx.Step();
    input.SetKey(KeyCode::Escape, false);
    EXPECT_FALSE(settings->acik());
    EXPECT_TRUE(fx.engine.paused());
    // A frame with the key up separates the two presses, so the next one counts as new.
    fx.Step();
    input.SetKey(KeyCode::Escape, true);
    fx.Step();
    input.SetKey(KeyCode::Escape, false);
    EXPECT_FALSE(fx.engine.paused());
    EXPECT_FALSE(pause->acik());
}

TEST_F(SettingsTest, HintCardsShowEachOnceAndSkipRemembersThemAll) {
    auto* hints = fx.Add<IpucuKartlari>(Child(Canvas(), "Ipuclari"));
    fx.Step();
    EXPECT_EQ(hints->Gosterilen, 0);
    hints->Ileri();
    EXPECT_EQ(hints->Gosterilen, 1);
    // Seen cards are kept as bits: moving on from card 0 sets bit 0, which gives 1.
    EXPECT_EQ(SettingsStore::GetInt(ayarlar::GorulenIpuclari.name), 0b0001);

    // The next drive starts at the first card not seen; skipping marks every card.
    fx.engine.SetScene(std::make_unique<Scene>("Sonraki"));
    auto* again = fx.Add<IpucuKartlari>(Child(Canvas(), "Ipuclari"));
    fx.Step();
    EXPECT_EQ(again->Gosterilen, 1);
    again->Gec();
    // An index of -1 means that no card is showing.
    EXPECT_EQ(again->Gosterilen, -1);
    fx.engine.SetScene(std::make_unique<Scene>("Ucuncu"));
    auto* none = fx.Add<IpucuKartlari>(Child(Canvas(), "Ipuclari"));
    fx.Step();
    // With every card marked by the skip, a new drive opens on no card at all.
    EXPECT_EQ(none->Gosterilen, -1);
}

}  // namespace
