// The GUI pass without a window: calls are kept for inspection, canvases are laid out
// into draw lists on the CPU, and skins and colour blocks read from scene data.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Screen.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/SceneFixture.h"

namespace {

// Load context for the codec tests, which read plain values and need no scene or prefabs behind
// them.
class NoReferences final : public LoadContext {
public:
    void DeferReference(const std::string&, std::function<void(GameObject*)> assign) override {
        // The reference is resolved to null on the spot instead of being kept for later, so no
        // callback outlives the read.
        assign(nullptr);
    }
    std::string LoadPrefab(const std::string&, Prefab&) override { return "no prefabs here"; }
};

/// Calls Gui functions in its OnGui, as the game's overlays do.
class GuiCaller final : public Component {
public:
    // Starts true so that a false value afterwards proves OnGui ran and the button reported no
    // click.
    bool clicked = true;
    std::string typed;
    void OnGui() override {
        // Set before the calls because each call is kept with the colour current at that moment;
        // the test finds alpha 0.8 on the label.
        Gui::color = {1, 1, 1, 0.8f};
        Gui::Label({10, 20, 300, 40}, "Yükleniyor", GuiStyle{.fontSize = 24});
        clicked = Gui::Button({10, 80, 120, 60}, "GAZ");
        typed = Gui::TextField({10, 160, 200, 30}, "Oyuncu");
        Gui::DrawTexture({600, 250, 128, 108}, "fa:spinner");
    }
};
KORAVEN_COMPONENT(GuiCaller);

// Runs a GuiSystem inside the scene fixture's engine. Nothing is drawn unless a test starts the
// offscreen mode itself.
class GuiTest : public ::testing::Test {
protected:
    GuiTest() {
        fx.engine.screen.width = 1280;
        fx.engine.screen.height = 720;
        fx.engine.AddSystem(gui);
    }
    // Members are destroyed in reverse order, so gui goes before fx. Removing it here keeps the
    // engine from holding a system that no longer exists.
    ~GuiTest() override { fx.engine.RemoveSystem(gui); }

    SceneFixture fx;
    GuiSystem gui;
};

TEST_F(GuiTest, WithoutAWindowCallsAreKeptAndNothingIsDrawn) {
    auto* caller = fx.Add<GuiCaller>(fx.Make("Menu"));
    // Two frames make the count meaningful: OnGui issues four calls a frame, so a list that was
    // not reset would hold eight.
    fx.Step(2);
    const auto& calls = Gui::FrameCalls();
    // An assertion that ends the test, since the lines below index up to calls[3].
    ASSERT_EQ(calls.size(), 4u) << "only this frame's calls";
    EXPECT_EQ(calls[0].kind, GuiCall::Kind::Label);
    EXPECT_EQ(calls[0].text, "Yükleniyor");
    EXPECT_EQ(calls[0].color, (Color{1, 1, 1, 0.8f}));
    EXPECT_EQ(calls[1].kind, GuiCall::Kind::Button);
    EXPECT_EQ(calls[1].style.alignment, TextAnchor::MiddleCenter)
        << "buttons centre captions by default";
    EXPECT_EQ(calls[3].rect, (Rect{600, 250, 128, 108}));
    EXPECT_FALSE(caller->clicked);
    // With no one typing, the text field hands back the text it was given.
    EXPECT_EQ(caller->typed, "Oyuncu");
    EXPECT_FALSE(gui.drawing());
    EXPECT_EQ(gui.lastFrameVertexCount(), 0);
}

TEST_F(GuiTest, CanvasElementsAreLaidOutIntoDrawLists) {
    // Needed before the first step, so that canvases are laid out and vertices counted without a
    // window.
    gui.StartOffscreen();
    GameObject* canvas = fx.Make("Canvas");
    canvas->AddComponent<Canvas>();
    auto element = [&](const char* name) {
        GameObject* go = fx.Make(name, canvas);
        go->AddComponent<RectTransform>()->sizeDelta = {300, 200};
        return go;
    };
    Image* pedal = element("Pedal")->AddComponent<Image>();
    pedal->sprite = "pedal";
    Text* label = element("Label")->AddComponent<Text>();
    label->text = "184";
    label->fontSize = 60;

    fx.Step();
    // The vertex count stands in for the picture: it has to fall when the label is hidden and stay
    // above zero while the pedal shows.
    const int both = gui.lastFrameVertexCount();
    EXPECT_GT(both, 0);
    label->gameObject().SetActive(false);
    fx.Step();
    const int pedalOnly = gui.lastFrameVertexCount();
    EXPECT_LT(pedalOnly, both);
    EXPECT_GT(pedalOnly, 0);
    // A fully transparent image, an empty filled gauge and an empty text draw nothing.
    pedal->color.a = 0;
    fx.Step();
    EXPECT_EQ(gui.lastFrameVertexCount(), 0);
    // Alpha is restored so that the zero fill alone accounts for the empty result; the label
    // likewise comes back active but without text.
    pedal->color.a = 1;
    pedal->imageType = ImageType::Filled;
    pedal->fillAmount = 0;
    label->gameObject().SetActive(true);
    label->text.clear();
    fx.Step();
    EXPECT_EQ(gui.lastFrameVertexCount(), 0);
}

TEST(SceneData, SkinsAndColourBlocksReadTheirMembersAndKeepDefaults) {
    NoReferences ctx;
    GuiStyle style;
    // Read returns an empty string on success and a message otherwise. Alignment is stored as a
    // number, and 4 reads as MiddleCenter; members absent from the JSON, such as textColor here,
    // keep the value they had.
    EXPECT_EQ(
        FieldCodec<GuiStyle>::Read(
            nlohmann::json::parse(R"({"fontSize": 30, "alignment": 4, "background": "arrowLeft"})"),
            style, ctx),
        "");
    EXPECT_EQ(style.fontSize, 30);
    EXPECT_EQ(style.alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(style.background, "arrowLeft");
    EXPECT_EQ(style.textColor, GuiStyle{}.textColor);
    // Text where a number is expected has to be reported as an error.
    EXPECT_NE(
        FieldCodec<GuiStyle>::Read(nlohmann::json::parse(R"({"fontSize": "big"})"), style, ctx),
        "");

    ColorBlock block;
    EXPECT_EQ(FieldCodec<ColorBlock>::Read(
                  nlohmann::json::parse(R"({"normalColor": "#B0BBFF96", "fadeDuration": 0})"),
                  block, ctx),
              "");
    EXPECT_NEAR(block.normalColor.b, 1.0f, 1e-6f);
    // The last two hex digits are alpha: 96 is 9 × 16 + 6 = 150, or about 0.588 of 255. Blue is
    // FF, hence 1.
    EXPECT_NEAR(block.normalColor.a, 150 / 255.0f, 1e-6f);
    // An explicit zero has to be taken as a value, not as a missing member.
    EXPECT_EQ(block.fadeDuration, 0.0f);
    EXPECT_EQ(block.pressedColor, ColorBlock{}.pressedColor);
    // What is written reads back the same.
    nlohmann::json written;
    FieldCodec<ColorBlock>::Write(block, written);
    // Starts from the defaults, so it can equal the block only if Write put out the changed
    // members.
    ColorBlock again;
    EXPECT_EQ(FieldCodec<ColorBlock>::Read(written, again, ctx), "");
    EXPECT_EQ(again, block);
    // A colour block is a JSON object, so an array is refused with a message.
    EXPECT_NE(FieldCodec<ColorBlock>::Read(nlohmann::json::parse("[1, 2]"), block, ctx), "");
}

}  // namespace
