/*
 * Runs the same code on each gear button and lets the object's name choose the behaviour. A press
 * on "A" or "M" goes through ModDegistir, which sets the gearbox mode and swaps the visible
 * buttons; "+" and "-" go straight to the gearbox. Renaming one of these objects therefore changes
 * or disables what it does.
 */
#include "controls/VitesCanvasScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "profile/PlayerCar.h"
#include "vehicle/CarController.h"
#include "vehicle/Drivetrain.h"

KORAVEN_COMPONENT(VitesCanvasScript);

namespace {
void SetActive(const Ref<GameObject>& button, bool active) {
    if (button) button->SetActive(active);
}
}  // namespace

void VitesCanvasScript::Describe(TypeInfo& t) {
    t.Field("ArtıButon", &VitesCanvasScript::ArtıButon);
    t.Field("EksiButon", &VitesCanvasScript::EksiButon);
    t.Field("MButon", &VitesCanvasScript::MButon);
    t.Field("AButon", &VitesCanvasScript::AButon);
    t.Field("ArabaNesnesi", &VitesCanvasScript::ArabaNesnesi);
}

void VitesCanvasScript::OnStart() {
    ArabaNesnesi = scene().Find(profile::PlayerCarName());
    const std::string& name = gameObject().name;
    if (name != "M" && name != "+" && name != "-") return;
    // The drive starts with "A" alone on screen. A manual button that starts only later,
    // because "A" has just shown it, must stay: "A" is hidden by then.
    if (AButon && !AButon->activeSelf()) return;
    gameObject().SetActive(false);
}

// Gives the gearbox only when the car also carries a CarController; callers treat null as nothing
// to do.
Drivetrain* VitesCanvasScript::Sanziman() const {
    if (!ArabaNesnesi || !ArabaNesnesi->GetComponent<CarController>()) return nullptr;
    return ArabaNesnesi->GetComponent<Drivetrain>();
}

// Each name leads to one fixed mode instead of toggling, so running it twice for one tap, on press
// and again on release, ends in the same state. Under "+" or "-" it changes nothing.
void VitesCanvasScript::ModDegistir() {
    Drivetrain* gearbox = Sanziman();
    if (!gearbox) return;
    const std::string& name = gameObject().name;
    if (name == "A") {
        gearbox->automatic = false;
        SetActive(MButon, true);
        SetActive(ArtıButon, true);
        SetActive(EksiButon, true);
        gameObject().SetActive(false);
    } else if (name == "M") {
        gearbox->automatic = true;
        gameObject().SetActive(false);
        SetActive(AButon, true);
        SetActive(ArtıButon, false);
        SetActive(EksiButon, false);
    }
}

void VitesCanvasScript::OnPointerDown(const PointerEventData&) {
    const std::string& name = gameObject().name;
    if (name == "A" || name == "M") {
        ModDegistir();
    } else if (Drivetrain* gearbox = Sanziman()) {
        // The gearbox mode is not checked here; ModDegistir keeps these two buttons hidden while
        // shifting is automatic.
        if (name == "+") gearbox->ShiftUp();
        if (name == "-") gearbox->ShiftDown();
    }
}

void VitesCanvasScript::OnPointerUp(const PointerEventData&) {
    ModDegistir();
}
