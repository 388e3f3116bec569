/*
 * Three inputs set Tiklandi, and OnFrame answers it with one load of the scene in SahneNumarasi.
 * From that frame on it also keeps the indicator's image enabled.
 */
#include "scenes/GarajSahnesiniAc.h"

#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "scenes/LoadingIndicator.h"

KORAVEN_COMPONENT(GarajSahnesiniAc);

void GarajSahnesiniAc::Describe(TypeInfo& t) {
    t.Field("loadScene", &GarajSahnesiniAc::loadScene);
    t.Field("SahneNumarasi", &GarajSahnesiniAc::SahneNumarasi);
    t.Field("YukleniyorNesnesi", &GarajSahnesiniAc::YukleniyorNesnesi);
    t.Field("Tiklandi", &GarajSahnesiniAc::Tiklandi);
}

void GarajSahnesiniAc::onBackPressed() {
    Tiklandi = true;
}

void GarajSahnesiniAc::OnPointerDown(const PointerEventData&) {
    Tiklandi = true;
}

void GarajSahnesiniAc::OnFrame() {
    if (Input::GetKeyDown(KeyCode::Escape)) Tiklandi = true;
    // loadScene works as a latch: Tiklandi stays true, and without the latch every frame would
    // start another load.
    if (Tiklandi && !loadScene) {
        loadScene = true;
        StartRoutine(LoadNewScene());
    }
    // Only the image component is switched on; an indicator object that is inactive stays
    // inactive.
    if (loadScene) loading_indicator::EnableImage(YukleniyorNesnesi.get());
}

Routine GarajSahnesiniAc::LoadNewScene() {
    co_await SceneManager::LoadSceneAsync(SahneNumarasi);
}
