/*
 * Recomputes a menu object's position from the screen size at start and on each frame, so it
 * follows a change of resolution.
 */
#include "cameras/MenuKoordinat.h"

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(MenuKoordinat);

void MenuKoordinat::Describe(TypeInfo& t) {
    t.Field("Kamera", &MenuKoordinat::Kamera);
    t.Field("SagSol", &MenuKoordinat::SagSol);
    t.Field("DikeyYuzde", &MenuKoordinat::DikeyYuzde);
}

float MenuKoordinat::Height(float percent, int screenHeight) {
    // The division is done in integers before the conversion: 768 px gives 7 per percent, and a
    // screen under 100 px high gives 0.
    return percent * static_cast<float>(screenHeight / 100);
}

void MenuKoordinat::OnStart() {
    Place();
}

void MenuKoordinat::OnFrame() {
    Place();
}

void MenuKoordinat::Place() {
    float x = 0.0f;
    if (SagSol == "Sag")
        x = static_cast<float>(Screen::width());
    else if (SagSol != "Sol")
        return;
    // Without a camera the object keeps its own depth.
    const float z = Kamera ? Kamera->transform().position().z : transform().position().z;
    transform().SetPosition({x, Height(DikeyYuzde, Screen::height()), z});
}
