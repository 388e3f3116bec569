// Sliding panels and show/hide buttons on a 1920 × 1080 canvas, stepped frame by frame.
#include <gtest/gtest.h>

#include "garage/GarajParcaMenuAc.h"
#include "garage/GarajSlaytAnimasyonluGetirGotur.h"
#include "garage/GosterGizle.h"
#include "garage/SlaytAnimasyonluGetirGotur.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/SceneFixture.h"

namespace {

// Fixture for the panel tests. Its constructor sets the screen to 1920 × 1080 before it creates
// the canvas, and the limits expected below are worked from that size: half the width is 960 and
// half the height 540. MakePanel hangs each panel under this canvas and At reads back its local
// position.
class SlidingPanelTest : public ::testing::Test {
protected:
    SlidingPanelTest() {
        fx.engine.screen.width = 1920;
        fx.engine.screen.height = 1080;
        GameObject* root = fx.Make("Kanvas");
        fx.Add<Canvas>(root);
        canvas = fx.Add<RectTransform>(root);
    }

    /// A panel of w × h canvas units at a local position, with its sliding component.
    SlaytAnimasyonluGetirGotur* MakePanel(const char* name, Vec2 size, Vec3 at, Yon from) {
        // The panel is a child of the canvas, so the local positions given here and read by At are
        // offsets within the canvas.
        GameObject* go = fx.Make(name, &canvas->gameObject());
        auto* rect = fx.Add<RectTransform>(go);
        rect->sizeDelta = size;
        go->transform().SetLocalPosition(at);
        auto* panel = fx.Add<SlaytAnimasyonluGetirGotur>(go);
        panel->Kanvas = canvas;
        // The component moves the object it sits on: AcilacakMenu is its own GameObject, which is
        // why At can read the component's transform.
        panel->AcilacakMenu = go;
        panel->GelisYonu = from;
        return panel;
    }
    static Vec3 At(SlaytAnimasyonluGetirGotur* p) { return p->transform().localPosition(); }

    SceneFixture fx;
    RectTransform* canvas = nullptr;
};

TEST_F(SlidingPanelTest, PanelFromTheLeftSlidesInByOneStepAFrameAndStopsOncePastItsMark) {
    // Hidden at −(Wc/2 + Wm/2) = −1160; shown at C = 0.
    auto* panel = MakePanel("Sol", {400, 600}, {-1160, 0, 0}, Yon::Sol);
    fx.Step();
    EXPECT_FLOAT_EQ(At(panel).x, -1160.0f) << "hidden and at its limit: stays";
    panel->Aktif = true;
    // One frame moves the panel 300 / 60 = 5 units towards its mark, from −1160 to −1155.
    fx.Step();
    EXPECT_NEAR(At(panel).x, -1160.0f + 300.0f / 60.0f, 1e-3f);
    // The remaining 1155 units take 231 steps of 5, about 3.9 s, so 5 s leaves time to arrive and
    // to show that the panel then stays put.
    fx.Simulate(5.0f);
    EXPECT_GE(At(panel).x, 0.0f);
    EXPECT_LT(At(panel).x, 300.0f / 60.0f + 1e-3f) << "at most one step past the mark";
    EXPECT_FLOAT_EQ(At(panel).y, 0.0f) << "the other axis is left alone";
}

TEST_F(SlidingPanelTest, EachEdgeHasItsOwnShownAndHiddenLimits) {
    // Wc = 1920, Hc = 1080; the panels are 400 × 200 and C is 0.5 (a height factor for
    // top and bottom, the x position itself for left and right).
    struct Case {
        Yon from;
        Vec3 start;
        float shown;   ///< the coordinate the shown panel settles at (within a step)
        float hidden;  ///< and the hidden one
        bool alongX;
    };
    // Worked limits: from the top, shown at 200 × 0.5 = 100 and hidden at 1080 − 200 = 880; from
    // the bottom, shown at (400 − 1080) × 0.5 = −340 and hidden at −880. The side panels use 960 +
    // 200 = 1160 for the hidden place. Each start equals the hidden limit.
    const Case cases[] = {
        {Yon::Ust, {0, 880, 0}, 200 * 0.5f, 1080 - 200, false},
        {Yon::Alt, {0, -880, 0}, (2 * 200 - 1080) * 0.5f, 200 - 1080, false},
        {Yon::Sol, {-1160, 0, 0}, 0.5f, -(960 + 200), true},
        {Yon::Sag, {1160, 0, 0}, 0.5f, 960 + 200, true},
    };
    const float step = 300.0f / 60.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        auto* panel = MakePanel("Panel", {400, 200}, c.start, c.from);
        panel->CarpanDegeri = 0.5f;
        panel->Aktif = true;
        // The longest trip, 1160.5 units from a side, needs 233 steps or about 3.9 s, so 6 s is
        // enough in either direction.
        fx.Simulate(6.0f);
        const float shown = c.alongX ? At(panel).x : At(panel).y;
        // A panel halts on the first step that reaches or passes its limit, so it can rest up to
        // one step of 5 units beyond it.
        EXPECT_NEAR(shown, c.shown, step);
        panel->Aktif = false;
        fx.Simulate(6.0f);
        const float hidden = c.alongX ? At(panel).x : At(panel).y;
        EXPECT_NEAR(hidden, c.hidden, step);
        // Each case makes its own panel; the old one is destroyed so that it doesn't linger under
        // the canvas.
        fx.scene().Destroy(&panel->gameObject());
    }
}

TEST_F(SlidingPanelTest, NoPanelMovesWhileGameTimeStandsStill) {
    auto* panel = MakePanel("Sag", {400, 600}, {1160, 0, 0}, Yon::Sag);
    // Opening the panel gives it somewhere to go; a closed one would stay at 1160 whether or not
    // time ran.
    panel->Aktif = true;
    fx.engine.clock().timeScale = 0.0f;
    fx.Simulate(1.0f);
    EXPECT_FLOAT_EQ(At(panel).x, 1160.0f);
    // Time scale goes back to 1 so that the pause alone has to hold the panel still.
    fx.engine.clock().timeScale = 1.0f;
    fx.engine.SetPaused(true);
    fx.Simulate(1.0f);
    EXPECT_FLOAT_EQ(At(panel).x, 1160.0f);
}

TEST_F(SlidingPanelTest, PressTogglesItsOwnPanelAndClosesTheListedOnes) {
    auto* a = MakePanel("A", {400, 600}, {1160, 0, 0}, Yon::Sag);
    auto* b = MakePanel("B", {400, 600}, {1160, 0, 0}, Yon::Sag);
    a->KapatılacakMenuler = {&b->gameObject()};
    b->Aktif = true;
    a->Bas();
    EXPECT_TRUE(a->Aktif);
    EXPECT_FALSE(b->Aktif);
    // The listed panel is opened again so that the second press has something to close, even
    // though that press closes its own panel.
    b->Aktif = true;
    a->Bas();
    EXPECT_FALSE(a->Aktif) << "a second press returns it to its previous goal";
    EXPECT_FALSE(b->Aktif) << "the listed panels close on every press";

    // A panel that lists itself ends closed: the toggle comes first.
    a->KapatılacakMenuler.push_back(&a->gameObject());
    // The panel is closed before this press: the toggle opens it, then the pass over the list
    // closes it again. With the list handled first it would end open.
    a->Bas();
    EXPECT_FALSE(a->Aktif);
}

TEST_F(SlidingPanelTest, PartMenuButtonOpensOneAndClosesTheOthers) {
    auto* wheels = MakePanel("Tekerlekler", {400, 600}, {1160, 0, 0}, Yon::Sag);
    auto* spoilers = MakePanel("Spoilerlar", {400, 600}, {1160, 0, 0}, Yon::Sag);
    auto* paint = MakePanel("Boya", {400, 600}, {1160, 0, 0}, Yon::Sag);
    spoilers->Aktif = true;
    // The button sits on an object of its own and reaches the panels through its references.
    auto* button = fx.Add<GarajParcaMenuAc>(fx.Make("TekerlekButonu"));
    button->AcilacakMenu = &wheels->gameObject();
    button->KapatılacakMenuler = {&spoilers->gameObject(), &paint->gameObject()};
    button->Ac();
    EXPECT_TRUE(wheels->Aktif);
    EXPECT_FALSE(spoilers->Aktif);
    EXPECT_FALSE(paint->Aktif) << "already closed: no change";
    button->Ac();
    EXPECT_TRUE(wheels->Aktif) << "opening is not a toggle";
}

TEST_F(SlidingPanelTest, GaragePanelDropsFromTheTopAndRisesOutOfView) {
    GameObject* go = fx.Make("Ust", &canvas->gameObject());
    auto* rect = fx.Add<RectTransform>(go);
    // The height is chosen for round limits: 384 / 1.92 = 200, which gives 340 shown and 740
    // hidden.
    rect->sizeDelta = {800, 384};
    auto* panel = fx.Add<GarajSlaytAnimasyonluGetirGotur>(go);
    panel->Kanvas = canvas;
    // Limits: Hc/2 ∓ Hm/1.92 = 540 ∓ 200.
    go->transform().SetLocalPosition({0, 740, 0});
    fx.Step();
    EXPECT_FLOAT_EQ(go->transform().localPosition().y, 740.0f) << "hidden: stays above";
    panel->Aktif = true;
    fx.Simulate(2.0f);
    EXPECT_NEAR(go->transform().localPosition().y, 340.0f, 5.0f);
    // Going down, the panel stops at or just below its mark, so the result lies between 335 and
    // 340; on the way up it lies between 740 and 745.
    EXPECT_LE(go->transform().localPosition().y, 340.0f);
    panel->Aktif = false;
    fx.Simulate(2.0f);
    EXPECT_NEAR(go->transform().localPosition().y, 740.0f, 5.0f);
    EXPECT_GE(go->transform().localPosition().y, 740.0f);
}

TEST_F(SlidingPanelTest, ShowHideHidesFirstSoASharedObjectEndsShown) {
    GameObject* a = fx.Make("A");
    GameObject* b = fx.Make("B");
    GameObject* shared = fx.Make("Ortak");
    // This object starts hidden so that finding it active proves the button showed it.
    b->SetActive(false);
    auto* button = fx.Add<GosterGizle>(fx.Make("Buton"));
    // The shared object is in both lists, so the order decides its state: hidden and then shown
    // leaves it active, while the reverse would leave it inactive.
    button->GizlenecekNesneler = {a, shared};
    button->GosterilecekNesneler = {b, shared};
    button->Uygula();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    EXPECT_TRUE(shared->activeSelf());
}

}  // namespace
