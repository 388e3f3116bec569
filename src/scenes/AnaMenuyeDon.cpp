/*
 * Leaves a track for scene 0 by two routes that share one latch. The back key sets Tiklandi and
 * lets OnFrame start the load, whereas a pointer press starts it directly. Both check and set
 * loadScene before starting LoadNewScene, so the load is started once however the inputs mix.
 */
#include "scenes/AnaMenuyeDon.h"

#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "scenes/LoadingIndicator.h"

KORAVEN_COMPONENT(AnaMenuyeDon);

void AnaMenuyeDon::Describe(TypeInfo& t) {
    t.Field("loadScene", &AnaMenuyeDon::loadScene);
    t.Field("YukleniyorNesnesi", &AnaMenuyeDon::YukleniyorNesnesi);
    t.Field("Tiklandi", &AnaMenuyeDon::Tiklandi);
}

void AnaMenuyeDon::RequestInterstitial() {
    interstitial = Ads::CreateInterstitial(Ads::units().returnInterstitial);
    interstitial->Request();
}

void AnaMenuyeDon::onBackPressed() {
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
    Tiklandi = true;
}

void AnaMenuyeDon::OnStart() {
    RequestInterstitial();
}

void AnaMenuyeDon::OnFrame() {
    if (Input::GetKeyDown(KeyCode::Escape)) {
        Tiklandi = true;
        if (interstitial && interstitial->IsLoaded()) interstitial->Show();
    }
    // Serves onBackPressed too, which sets Tiklandi and leaves the load to this check.
    if (Tiklandi && !loadScene) {
        loadScene = true;
        StartRoutine(LoadNewScene());
    }
    // Repeated in each frame once the load has been started.
    if (loadScene) loading_indicator::EnableImage(YukleniyorNesnesi.get());
}

void AnaMenuyeDon::OnPointerDown(const PointerEventData&) {
    // A press goes straight to loading, without an ad; only the first one loads.
    if (!loadScene) {
        loadScene = true;
        StartRoutine(LoadNewScene());
    }
    Log::Line("DOKUNULDU");
}

Routine AnaMenuyeDon::LoadNewScene() {
    co_await SceneManager::LoadSceneAsync(0);
}
