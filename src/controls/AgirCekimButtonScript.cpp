/*
 * Flips the DriftYavaslatmaDurumu flag of the player car's ZamanYavaslat and colours the button to
 * match. The flag lives on the car, so a press works from its present value, and a press without
 * the car or that component changes nothing.
 */
#include "controls/AgirCekimButtonScript.h"

#include "controls/ToggleTints.h"
#include "controls/ZamanYavaslat.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Button.h"
#include "profile/PlayerCar.h"

KORAVEN_COMPONENT(AgirCekimButtonScript);

void AgirCekimButtonScript::Describe(TypeInfo& t) {
    t.Field("ArabaNesnesi", &AgirCekimButtonScript::ArabaNesnesi);
    t.Field("Renk", &AgirCekimButtonScript::Renk);
}

// Sets the flag but no tint: the button keeps its own colours until the first press.
void AgirCekimButtonScript::OnStart() {
    ArabaNesnesi = scene().Find(profile::PlayerCarName());
    if (ZamanYavaslat* slow = ArabaNesnesi ? ArabaNesnesi->GetComponent<ZamanYavaslat>() : nullptr)
        slow->DriftYavaslatmaDurumu = true;
}

void AgirCekimButtonScript::OnPointerDown(const PointerEventData&) {
    ZamanYavaslat* slow = ArabaNesnesi ? ArabaNesnesi->GetComponent<ZamanYavaslat>() : nullptr;
    if (!slow) return;
    slow->DriftYavaslatmaDurumu = !slow->DriftYavaslatmaDurumu;
    // Read after the flip, so the tint shows the new state.
    const Color tint = slow->DriftYavaslatmaDurumu ? Renk.ToColor() : toggle_tints::kSlowMotionOff;
    if (Button* button = gameObject().GetComponent<Button>()) {
        button->colors.normalColor = tint;
        button->colors.highlightedColor = tint;
    }
}
