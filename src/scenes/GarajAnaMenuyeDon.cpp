/*
 * Gathers pointer presses, the Escape key and onBackPressed in one flag, Tiklandi, which OnFrame
 * turns into a single scene load. Once set, loadScene both blocks another start and keeps the
 * indicator blinking.
 */
#include "scenes/GarajAnaMenuyeDon.h"

#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "scenes/LoadingIndicator.h"

KORAVEN_COMPONENT(GarajAnaMenuyeDon);

void GarajAnaMenuyeDon::Describe(TypeInfo& t) {
    t.Field("loadScene", &GarajAnaMenuyeDon::loadScene);
    t.Field("YukleniyorNesnesi", &GarajAnaMenuyeDon::YukleniyorNesnesi);
    t.Field("Tiklandi", &GarajAnaMenuyeDon::Tiklandi);
}

void GarajAnaMenuyeDon::onBackPressed() {
    Tiklandi = true;
}

void GarajAnaMenuyeDon::OnPointerDown(const PointerEventData&) {
    Tiklandi = true;
}

void GarajAnaMenuyeDon::OnFrame() {
    if (Input::GetKeyDown(KeyCode::Escape)) Tiklandi = true;
    // Nothing here clears either flag, so pressing again while the load runs does not start a
    // second one.
    if (Tiklandi && !loadScene) {
        loadScene = true;
        if (YukleniyorNesnesi) YukleniyorNesnesi->SetActive(true);
        StartRoutine(LoadNewScene());
    }
    // Tested after the block above, so blinking begins in the same frame as the load.
    if (loadScene) loading_indicator::Blink(YukleniyorNesnesi.get());
}

Routine GarajAnaMenuyeDon::LoadNewScene() {
    co_await SceneManager::LoadSceneAsync(0);
}
