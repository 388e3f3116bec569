// The ways between scenes: start buttons, the track chooser, the back key and the back
// buttons, the garage button, the exit, and the loading indicators, run in a small game
// of four scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiSystem.h"
#include "platform/ui/Image.h"
#include "scenes/AnaMenuyeDon.h"
#include "scenes/BaslaButon.h"
#include "scenes/CIKIS_TAM.h"
#include "scenes/GarajAnaMenuyeDon.h"
#include "scenes/GarajSahnesiniAc.h"
#include "scenes/PistAktiflestirme.h"
#include "scenes/Sahne2Menu.h"
#include "scenes/SceneFlowFixture.h"
#include "scenes/Yukleniyor.h"
#include "scenes/YukleniyorEkrani.h"

namespace {

/// Track markers of two tracks and an indicator whose image starts off.
struct Markers {
    std::vector<Ref<GameObject>> list;
    GameObject* indicator = nullptr;
};

// Makes one object per flag in the current scene, numbered from 1, so {false, true} gives an
// inactive "Pist1" and an active "Pist2", the names of the two track scenes. The indicator object
// stays active and only its image is off, so a test can tell whether the button switched the image
// on.
Markers MakeMarkers(SceneFixture& fx, std::vector<bool> active) {
    Markers m;
    for (std::size_t i = 0; i < active.size(); ++i) {
        GameObject* go = fx.Make("Pist" + std::to_string(i + 1));
        go->SetActive(active[i]);
        m.list.emplace_back(go);
    }
    m.indicator = fx.Make("Yukleniyor");
    fx.Add<Image>(m.indicator)->SetEnabled(false);
    return m;
}

/// Runs a check after every frame's updates, before the end of the frame.
class LatePeek final : public Component {
public:
    std::function<void()> check;
    // The late call is the last chance to look at objects of a scene that a load is about to
    // replace at the end of the same frame.
    void OnLateFrame() override {
        if (check) check();
    }
};
KORAVEN_COMPONENT(LatePeek);

// Counts whole lines that match exactly; a line that merely contains the text is not counted. The
// cast lets the result be compared with plain int expectations.
int Count(const std::vector<std::string>& log, const std::string& line) {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

TEST_F(SceneFlowTest, StartButtonLoadsTheTrackOfTheActiveMarker) {
    struct Case {
        std::vector<bool> active;
        const char* scene;  ///< in place after the press
        int loads;          ///< "Tıklandı" lines: one per active marker
    };
    const Case cases[] = {
        {{true, false}, "Pist1", 1},
        {{false, true}, "Pist2", 1},
        // Every active marker starts its own load; the later request replaces the earlier.
        {{true, true}, "Pist2", 2},
        // No active marker: the button still shows its indicator but nothing loads.
        {{false, false}, "Menu", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.active));
        log.clear();
        // Loading the menu again gives every case an empty start, since the previous case may have
        // ended in a track scene. The markers have to be made after it, or they would belong to
        // the scene being replaced.
        ASSERT_TRUE(SceneManager::LoadScene(0));
        Markers m = MakeMarkers(fx, c.active);
        auto* start = fx.Add<BaslaButon>(fx.Make("BaslaButon"));
        start->Secenekler = m.list;
        start->YukleniyorNesnesi = m.indicator;
        Image* image = m.indicator->GetComponent<Image>();
        // One frame runs before the press so that the new components have started.
        fx.Step();
        start->Tiklandiginda();
        fx.Step();
        EXPECT_EQ(sceneName(), c.scene);
        EXPECT_EQ(Count(log, "Tıklandı"), c.loads);
        // The image belongs to the menu scene, so it may be read only when nothing was loaded; in
        // the other cases the menu and its objects are gone by now.
        if (c.loads == 0) {
            EXPECT_TRUE(image->enabled()) << "the indicator shows even when nothing loads";
            start->Tiklandiginda();
            fx.Step(3);
            EXPECT_EQ(Count(log, "Tıklandı"), 0) << "later presses change nothing";
        }
    }
}

TEST_F(SceneFlowTest, TrackChooserActivatesItsMarkerAndDeactivatesTheOthers) {
    Markers m = MakeMarkers(fx, {true, false, false});
    auto* second = fx.Add<PistAktiflestirme>(fx.Make("Kart2"));
    second->AktifYapılacakNesne = m.list[1];
    second->PasifYapılacakNesneler = {m.list[0], m.list[2]};
    // The choice takes effect inside the call, so no frame is stepped before the checks.
    second->Sec();
    EXPECT_FALSE(m.list[0]->activeSelf());
    EXPECT_TRUE(m.list[1]->activeSelf());
    EXPECT_FALSE(m.list[2]->activeSelf());

    // A marker listed among the others too ends inactive: deactivation comes last.
    second->PasifYapılacakNesneler.push_back(m.list[1]);
    second->Sec();
    EXPECT_FALSE(m.list[1]->activeSelf());
}

TEST_F(SceneFlowTest, DelayedStartWaitsThreeSecondsOfGameTimeThenLoadsTheFirstActiveTrack) {
    // The second round shows that the delay follows the game clock: at a scale of 0.5, three game
    // seconds take 3 / 0.5 = 6 real seconds.
    for (float timeScale : {1.0f, 0.5f}) {
        SCOPED_TRACE(timeScale);
        ASSERT_TRUE(SceneManager::LoadScene(0));
        fx.engine.clock().timeScale = timeScale;
        Markers m = MakeMarkers(fx, {false, true, true});
        // Here the whole object is off, not just its image, so the press itself has to activate
        // it.
        m.indicator->SetActive(false);
        auto* delayed = fx.Add<Yükleniyor>(fx.Make("Gecikmeli"));
        delayed->PistAktifNesneleri = m.list;
        delayed->YukleniyorNesnesi = m.indicator;
        fx.Step();
        delayed->OnTouchDown();
        const float realWait = 3.0f / timeScale;
        // Stops 0.1 s short of the load: 2.9 real seconds at full speed, 5.9 at half speed.
        fx.Simulate(realWait - 0.1f);
        EXPECT_EQ(sceneName(), "Menu") << "still waiting";
        EXPECT_TRUE(m.indicator->activeSelf());
        // The colour is copied while the menu is still in place, because the load destroys the
        // indicator. The alpha check below leaves room for fixed steps, 0.02 s apart, running
        // slightly behind the frame clock.
        const Color tint = m.indicator->GetComponent<Image>()->color;
        EXPECT_EQ(tint.r, 255.0f);
        // Blinking in the fixed step: the alpha of the last step's game clock.
        EXPECT_NEAR(tint.a, math::Tri(Time::time(), 1.0f), 0.5f * Time::deltaTime() + 0.021f);
        delayed->OnTouchDown();  // a second press starts nothing new
        // This passes the original deadline by 0.1 s. Had the second press restarted the wait, the
        // menu would still be in place and the next check would fail.
        fx.Simulate(0.2f);
        EXPECT_EQ(sceneName(), "Pist2") << "only the first active marker loads";
        fx.engine.clock().timeScale = 1.0f;
    }
}

TEST_F(SceneFlowTest, BackKeyOnATrackShowsTheInterstitialAndLoadsTheMenuInTheSameFrame) {
    ASSERT_TRUE(SceneManager::LoadScene(1));
    auto* back = fx.Add<AnaMenuyeDon>(fx.Make("GeriButon"));
    fx.Step();
    ASSERT_TRUE(back->interstitial);
    // The ad is checked before the key press, since loading the menu removes the track scene and
    // the component with it.
    EXPECT_EQ(back->interstitial->unitId(), AdUnits{}.returnInterstitial);
    PressBack();
    EXPECT_EQ(sceneName(), "Menu");
    // Both the ad and the load come from the single frame that PressBack steps; no extra frame is
    // given for either.
    EXPECT_EQ(ads.shown(), 1);
}

TEST_F(SceneFlowTest, PressOnTheBackButtonLoadsTheMenuWithoutAnAd) {
    ASSERT_TRUE(SceneManager::LoadScene(1));
    GameObject* indicator = fx.Make("Yukleniyor");
    fx.Add<Image>(indicator)->SetEnabled(false);
    auto* back = fx.Add<AnaMenuyeDon>(fx.Make("GeriButon"));
    back->YukleniyorNesnesi = indicator;
    fx.Step();
    back->OnPointerDown({});
    back->OnPointerDown({});  // a second press starts no second load
    // Both presses reach the handler and are logged, and the log is read before the frame that
    // completes the load.
    EXPECT_EQ(Count(log, "DOKUNULDU"), 2);
    fx.Step();
    EXPECT_EQ(sceneName(), "Menu");
    EXPECT_EQ(ads.shown(), 0);
}

TEST_F(SceneFlowTest, BackKeyInTheMenuQuitsAtOnceWithoutAnAd) {
    auto* exit = fx.Add<CIKIS_TAM>(fx.Make("Cikis"));
    fx.Step();
    // The ad must be loaded at this point, or a count of zero shown ads at the end would prove
    // nothing about the back key.
    ASSERT_TRUE(exit->interstitial && exit->interstitial->IsLoaded());
    EXPECT_EQ(exit->interstitial->unitId(), AdUnits{}.exitInterstitial);
    EXPECT_FALSE(fx.engine.quitRequested());
    PressBack();
    EXPECT_TRUE(fx.engine.quitRequested());
    EXPECT_EQ(ads.shown(), 0);
}

TEST_F(SceneFlowTest, OnBackPressedOffersTheLoadedInterstitialFirst) {
    auto* exit = fx.Add<CIKIS_TAM>(fx.Make("Cikis"));
    fx.Step();
    // Calling the handler directly takes another path than the key: the test above quits with no
    // ad, while this one shows the loaded ad and also asks to quit.
    exit->onBackPressed();
    EXPECT_EQ(ads.shown(), 1);
    EXPECT_TRUE(fx.engine.quitRequested());

    // A quit is only a request to the engine, so the same fixture can go on with the track scene.
    ASSERT_TRUE(SceneManager::LoadScene(1));
    auto* back = fx.Add<AnaMenuyeDon>(fx.Make("GeriButon"));
    fx.Step();
    back->onBackPressed();
    // The flag is set within the call, and is read before the next frame replaces the scene that
    // holds the component.
    EXPECT_TRUE(back->Tiklandi);
    fx.Step();
    EXPECT_EQ(sceneName(), "Menu");
    // The counter runs over the whole test: one ad from the exit and one from the track.
    EXPECT_EQ(ads.shown(), 2);
}

TEST_F(SceneFlowTest, WithoutAProviderTheBackKeyStillGoesHome) {
    // The filled service leaves first so that the empty one is the only ad service in the engine.
    fx.engine.RemoveSystem(ads);
    NoAdService none{AdUnits{}};
    fx.engine.AddSystem(none);
    ASSERT_TRUE(SceneManager::LoadScene(1));
    auto* back = fx.Add<AnaMenuyeDon>(fx.Make("GeriButon"));
    fx.Step();
    // The interstitial object exists even without a provider; it just does not report itself
    // loaded, and the way home must not wait for it.
    EXPECT_FALSE(back->interstitial->IsLoaded());
    PressBack();
    EXPECT_EQ(sceneName(), "Menu");
    // The service is a local that dies before the fixture, so the engine has to let go of it here.
    fx.engine.RemoveSystem(none);
}

TEST_F(SceneFlowTest, GarageButtonAndBackKeyOpenTheNamedScene) {
    GameObject* indicator = fx.Make("Yukleniyor");
    fx.Add<Image>(indicator)->SetEnabled(false);
    auto* garage = fx.Add<GarajSahnesiniAc>(fx.Make("GarajButon"));
    garage->SahneNumarasi = 3;
    garage->YukleniyorNesnesi = indicator;
    fx.Step();
    // In the menu the back key opens the garage through this component; index 3 in the build list
    // is "Garaj".
    PressBack();
    EXPECT_EQ(sceneName(), "Garaj");

    // From the garage, the back key goes home and the indicator is activated and blinks.
    GameObject* blink = fx.Make("Yukleniyor");
    fx.Add<Image>(blink);
    blink->SetActive(false);
    auto* home = fx.Add<GarajAnaMenuyeDon>(fx.Make("GeriButon"));
    home->YukleniyorNesnesi = blink;
    fx.Step();
    bool shown = false;
    float green = 0.0f;
    // The values are copied out in the late call, because the load at the end of that frame
    // destroys the blinking object. The captured locals outlive the hook, which goes with the same
    // scene.
    fx.Add<LatePeek>(fx.Make("Bakis"))->check = [&] {
        shown = blink->activeSelf();
        green = blink->GetComponent<Image>()->color.g;
    };
    home->onBackPressed();
    fx.Step();
    EXPECT_TRUE(shown);
    EXPECT_EQ(green, 255.0f);
    EXPECT_EQ(sceneName(), "Menu");
}

TEST_F(SceneFlowTest, LoadingPictureIsDrawnOnlyWhileALoadRuns) {
    GuiSystem gui;
    fx.engine.AddSystem(gui);
    fx.engine.screen.width = 2000;
    fx.engine.screen.height = 1000;
    ASSERT_TRUE(SceneManager::LoadScene(1));
    // The back button comes first in scene order, so its load is under way when the
    // picture looks in the same frame.
    auto* back = fx.Add<AnaMenuyeDon>(fx.Make("GeriButon"));
    auto* picture = fx.Add<YukleniyorEkrani>(fx.Make("YukleniyorEkrani"));
    picture->loadingTexture = "fa:refresh";
    // The flag starts true, and the first frame clears it because no load is running; the empty
    // call list then shows that having a texture is not enough to draw.
    EXPECT_TRUE(picture->loading) << "until the first frame says otherwise";
    fx.Step();
    EXPECT_FALSE(picture->loading);
    EXPECT_TRUE(Gui::FrameCalls().empty());

    back->onBackPressed();
    fx.Step();
    // The draw call was recorded before the scene changed, so it can still be read although the
    // picture component is gone. The assert protects the index that follows.
    ASSERT_EQ(Gui::FrameCalls().size(), 1u);
    const GuiCall& call = Gui::FrameCalls()[0];
    EXPECT_EQ(call.kind, GuiCall::Kind::Texture);
    EXPECT_EQ(call.text, "fa:refresh");
    EXPECT_FLOAT_EQ(call.rect.x, 896.0f);
    EXPECT_FLOAT_EQ(call.rect.y, 350.0f);
    EXPECT_FLOAT_EQ(call.rect.width, 200.0f);
    EXPECT_FLOAT_EQ(call.rect.height, 150.0f);
    EXPECT_EQ(sceneName(), "Menu");
    // This local GUI system ends before the fixture does, so it is taken out of the engine first.
    fx.engine.RemoveSystem(gui);
}

TEST_F(SceneFlowTest, GuiTestMenuLaysOutFourSkinnedButtonsAndQuitsWhileBackIsHeld) {
    GuiSystem gui;
    fx.engine.AddSystem(gui);
    fx.engine.screen.width = 1000;
    fx.engine.screen.height = 500;
    auto* menu = fx.Add<Sahne2Menu>(fx.Make("Sahne2Menu"));
    // Each skin gets a different mark, so a button drawn with another button's skin fails the
    // style comparison below.
    menu->SolOk.background = "arrowLeft";
    menu->SağOk.background = "arrowRight";
    menu->FrenPedalı.background = "pedal";
    menu->GazPedalı.fontSize = 7;
    fx.Step();
    const std::vector<GuiCall>& calls = Gui::FrameCalls();
    ASSERT_EQ(calls.size(), 4u);
    struct Expected {
        Rect rect;
        const GuiStyle* skin;
    };
    // On a 1000 x 500 screen the first button sits at 5 % of the width and 85 % of the height. The
    // last one spans 375 to 625 and so runs past the bottom edge at 500; the layout is not clipped
    // to the screen.
    const Expected expected[] = {{{50, 425, 100, 50}, &menu->SolOk},
                                 {{200, 425, 100, 50}, &menu->SağOk},
                                 {{700, 400, 100, 100}, &menu->FrenPedalı},
                                 {{850, 375, 100, 250}, &menu->GazPedalı}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].kind, GuiCall::Kind::Button);
        EXPECT_TRUE(calls[i].text.empty());
        EXPECT_FLOAT_EQ(calls[i].rect.x, expected[i].rect.x);
        EXPECT_FLOAT_EQ(calls[i].rect.y, expected[i].rect.y);
        EXPECT_FLOAT_EQ(calls[i].rect.width, expected[i].rect.width);
        EXPECT_FLOAT_EQ(calls[i].rect.height, expected[i].rect.height);
        // The skin is compared by value with the component's own member, which is reachable
        // because quitting is only requested and the menu stays in place.
        EXPECT_EQ(calls[i].style, *expected[i].skin);
        EXPECT_FLOAT_EQ(calls[i].color.a, 0.8f);
    }
    EXPECT_FALSE(fx.engine.quitRequested());
    input.SetKey(KeyCode::Escape, true);
    fx.Step();
    fx.Step();  // held, not only pressed: each frame quits and logs again
    EXPECT_TRUE(fx.engine.quitRequested());
    // Two frames with the key held give two lines, where a check for the press alone would give
    // one.
    EXPECT_EQ(Count(log, "Escape"), 2);
    input.SetKey(KeyCode::Escape, false);
    fx.engine.RemoveSystem(gui);
}

}  // namespace
