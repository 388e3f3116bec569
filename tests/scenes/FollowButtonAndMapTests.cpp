// Pist1 as loaded from the game's files: the follow button that hands the chase camera
// back to auto-follow, and the overhead map that scrolls with the player car.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "cameras/ArabaKameraKontrol.h"
#include "cameras/HaritaCizimi.h"
#include "cameras/HaritaNesneTakipEt.h"
#include "cameras/KameraDegistir.h"
#include "cameras/OtoZoom.h"
#include "cameras/TakipDugmesi.h"
#include "platform/core/GameObject.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiSystem.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/SettingsStoreSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/Ayarlar.h"
#include "support/SceneFixture.h"

namespace {

// Runs the real Pist1 scene at 1920x1080 and checks its follow button and overhead map through
// their components and the GUI calls of the latest frame. Load sets up the settings and GUI
// systems, writes the map setting, loads the scene and steps it twice before looking up the
// components, so each test calls it first. The tests then change camera flags or the engine's
// drawing flag, step a frame and look at what is drawn. The asset folder comes from KORAVEN_ROOT,
// or from the working directory when that is unset or empty.
std::string Assets() {
    const char* root = std::getenv("KORAVEN_ROOT");
    return std::string(root && *root ? root : ".") + "/assets";
}

class Pist1Screen : public ::testing::Test {
protected:
    // A failed ASSERT here leaves only this function, with the component pointers still null; that
    // is why the tests check pointers again after calling it.
    void Load(bool showMap = true) {
        fx.engine.AddSystem(store);
        fx.engine.AddSystem(gui);
        fx.engine.screen.width = 1920;
        fx.engine.screen.height = 1080;
        // Written after the store is added and before the scene loads, so the map's components
        // meet the chosen value from their first frame.
        ayarlar::Yaz(ayarlar::HaritaGoster, showMap ? 1 : 0);
        auto prefabs = std::make_shared<PrefabLibrary>(Assets() + "/prefabs");
        Result<std::unique_ptr<Scene>> loaded =
            LoadSceneFromFile(Assets() + "/scenes/pist1.json", prefabs, 1);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        fx.engine.SetScene(std::move(loaded.value()));
        fx.Step(2);
        button = fx.scene().FindPath("SurusKontrolleri/TakipDugmesi")->GetComponent<TakipDugmesi>();
        chase = fx.scene().FindPath("AnaKamera/Kamera0")->GetComponent<ArabaKameraKontrol>();
        orbit = fx.scene().FindPath("AnaKamera/OtoZoomNoktasi")->GetComponent<OtoZoom>();
        map = fx.scene().FindPath("Harita/Cizim")->GetComponent<HaritaCizimi>();
    }
    // The systems are declared after `fx` and so destroyed before it. They are taken out of the
    // engine here, after the scene that uses them is gone.
    ~Pist1Screen() override {
        fx.engine.SetScene(nullptr);
        fx.engine.RemoveSystem(gui);
        fx.engine.RemoveSystem(store);
    }
    bool ButtonDrawn() const {
        // The button is drawn in two parts, its own image and that of its first child; both must
        // be enabled to count as drawn.
        return button->GetComponent<Image>()->enabled() &&
               button->gameObject().children().front()->GetComponent<Image>()->enabled();
    }

    SceneFixture fx;
    SettingsStoreSystem store;
    GuiSystem gui;
    // These point into the loaded scene, which owns the components, so they are valid only until
    // the scene is replaced or cleared.
    TakipDugmesi* button = nullptr;
    ArabaKameraKontrol* chase = nullptr;
    OtoZoom* orbit = nullptr;
    HaritaCizimi* map = nullptr;
};

TEST_F(Pist1Screen, TheFollowButtonShowsOnlyWhileTheChaseCameraIsLeftWhereTheFingerPutIt) {
    Load();
    ASSERT_TRUE(button && chase && orbit);
    EXPECT_FALSE(ButtonDrawn()) << "auto-follow is on at the start";

    // What one finger in the middle of the screen does to both.
    chase->ButonSağ = false;
    orbit->ButonSağ = false;
    fx.Step();
    EXPECT_TRUE(ButtonDrawn());
    EXPECT_TRUE(button->Gorunur());

    // Calling the handler directly skips hit testing. The flags change within the call, while the
    // images follow in the next frame.
    button->OnPointerDown(PointerEventData{});
    EXPECT_TRUE(chase->ButonSağ);
    EXPECT_TRUE(orbit->ButonSağ) << "the orbit would drag the view the other way";
    fx.Step();
    EXPECT_FALSE(ButtonDrawn());

    // A press while hidden does nothing; on another view the button stays hidden.
    chase->ButonSağ = false;
    fx.scene()
        .FindPath("SurusKontrolleri/GorusDegistir")
        ->GetComponent<KameraDegistir>()
        ->Degistir();
    fx.Step();
    EXPECT_FALSE(ButtonDrawn()) << "the bonnet view has no auto-follow to give back";
    button->OnPointerDown(PointerEventData{});
    // The flag was cleared before the view change, and an accepted press would have set it to
    // true, so false shows the press was ignored.
    EXPECT_FALSE(chase->ButonSağ);
}

TEST_F(Pist1Screen, TheMapScrollsWithThePlayerCarNorthUp) {
    Load();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->Gorunur());
    EXPECT_GT(map->YolNoktalari().size(), 50u) << "the road is drawn";

    GameObject* centre = fx.scene().FindPath("HaritaMerkezi");
    GameObject* car = fx.scene().Find("Araba1");
    ASSERT_TRUE(centre && car);
    EXPECT_EQ(centre->GetComponent<HaritaNesneTakipEt>()->TakipEdilecekNesne.get(), car);
    // No frame runs between Load and this read, so the centre can be compared with the car's
    // position exactly. Only x and z follow the car; the height stays at 150.
    const Vec3 at = car->transform().position();
    EXPECT_FLOAT_EQ(centre->transform().position().x, at.x);
    EXPECT_FLOAT_EQ(centre->transform().position().y, 150.0f);
    EXPECT_FLOAT_EQ(centre->transform().position().z, at.z);

    const Rect area = map->GetComponent<RectTransform>()->worldRect();
    // The car's own position must land on the centre of the map rectangle. The offsets below then
    // fix the directions: +z raises the layout's y, +x raises its x.
    const Vec2 mid = map->HaritaNoktasi(at, area);
    EXPECT_NEAR(mid.x, area.center().x, 0.01f);
    EXPECT_NEAR(mid.y, area.center().y, 0.01f);
    EXPECT_GT(map->HaritaNoktasi(at + Vec3(0, 0, 20), area).y, mid.y) << "north is up";
    EXPECT_GT(map->HaritaNoktasi(at + Vec3(20, 0, 0), area).x, mid.x) << "east is right";

    // The player's marker is drawn in the middle of the map, in the GUI pass's top-left
    // coordinates.
    bool playerMarker = false;
    // Layout y counts up from the bottom, so it is flipped with the screen height: a centre at y
    // 900 is looked for at 1080 - 900 = 180. Half a pixel of difference is allowed.
    for (const GuiCall& call : Gui::FrameCalls())
        if (call.kind == GuiCall::Kind::Texture && call.text == "circle" &&
            std::abs(call.rect.center().x - area.center().x) < 0.5f &&
            std::abs(call.rect.center().y - (1080.0f - area.center().y)) < 0.5f)
            playerMarker = true;
    EXPECT_TRUE(playerMarker);

    // In a run that draws no frames the map draws nothing (the GUI pass measures from
    // the top, the layout from the bottom).
    const auto marks = [&] {
        int n = 0;
        for (const GuiCall& call : Gui::FrameCalls())
            if (call.kind == GuiCall::Kind::Texture &&
                area.Contains({call.rect.center().x, 1080.0f - call.rect.center().y}))
                ++n;
        return n;
    };
    // Marks must be found while frames are drawn, otherwise the zero expected below would prove
    // nothing.
    EXPECT_GT(marks(), 0);
    fx.engine.framesDrawn = false;
    fx.Step();
    EXPECT_EQ(marks(), 0) << "map marks drawn in a frame no one sees";
}

TEST_F(Pist1Screen, TheSettingHidesTheMap) {
    // Passing false stores 0 for the map setting before the scene is loaded.
    Load(false);
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->Gorunur());
    // The hidden map still has its layout rectangle, which marks where its dots would appear. Only
    // "circle" textures count, so other images drawn over that area do not fail the test.
    const Rect area = map->GetComponent<RectTransform>()->worldRect();
    // The GUI pass measures from the top, the layout from the bottom.
    for (const GuiCall& call : Gui::FrameCalls())
        EXPECT_FALSE(call.kind == GuiCall::Kind::Texture &&
                     area.Contains({call.rect.center().x, 1080.0f - call.rect.center().y}) &&
                     call.text == "circle")
            << "a map dot was drawn";
}

}  // namespace
