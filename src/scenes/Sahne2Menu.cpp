/*
 * Draws four buttons from one table on each GUI pass and logs the name of a clicked one, then
 * checks the back key. The styles come from the scene fields, and the skin and colour are set
 * through shared Gui state.
 */
#include "scenes/Sahne2Menu.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"

KORAVEN_COMPONENT(Sahne2Menu);

void Sahne2Menu::Describe(TypeInfo& t) {
    t.Field("GazPedalı", &Sahne2Menu::GazPedalı);
    t.Field("FrenPedalı", &Sahne2Menu::FrenPedalı);
    t.Field("SağOk", &Sahne2Menu::SağOk);
    t.Field("SolOk", &Sahne2Menu::SolOk);
}

void Sahne2Menu::OnGui() {
    const float W = static_cast<float>(Screen::width());
    const float H = static_cast<float>(Screen::height());
    Gui::skin = &SolOk;
    Gui::color = {1.0f, 1.0f, 1.0f, 0.8f};
    struct Entry {
        const GuiStyle* skin;
        Rect rect;
        const char* line;
    };
    // Positions are fractions of the screen: at 1000 x 500 the "SOL" button starts at (50, 425)
    // and measures 100 x 50.
    const Entry buttons[] = {
        {&SolOk, {0.05f * W, 0.85f * H, 0.1f * W, 0.1f * H}, "SOL"},
        {&SağOk, {0.2f * W, 0.85f * H, 0.1f * W, 0.1f * H}, "SAĞ"},
        {&FrenPedalı, {0.7f * W, 0.8f * H, 0.1f * W, 0.2f * H}, "FREN"},
        {&GazPedalı, {0.85f * W, 0.75f * H, 0.1f * W, 0.5f * H}, "GAZ"},
    };
    for (const Entry& b : buttons) {
        // Button takes no style argument, so the entry's own skin has to be set before the call.
        Gui::skin = b.skin;
        if (Gui::Button(b.rect, "")) Log::Line(b.line);
    }
    // GetKey reports a held key rather than just the press, so this can run on more than one pass.
    if (Input::GetKey(KeyCode::Escape)) {
        Application::Quit();
        Log::Line("Escape");
    }
}
