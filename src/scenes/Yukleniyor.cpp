/*
 * Turns a press into a delayed scene load. The press handlers only set Tiklandi; the next fixed
 * step starts the routine and from then on drives the indicator.
 */
#include "scenes/Yukleniyor.h"

#include "platform/core/TypeInfo.h"
#include "platform/scene/SceneManager.h"
#include "scenes/LoadingIndicator.h"

KORAVEN_COMPONENT(Yükleniyor);

void Yükleniyor::Describe(TypeInfo& t) {
    t.Field("loadScene", &Yükleniyor::loadScene);
    t.Field("YukleniyorNesnesi", &Yükleniyor::YukleniyorNesnesi);
    t.Field("Tiklandi", &Yükleniyor::Tiklandi);
    t.Field("PistAktifNesneleri", &Yükleniyor::PistAktifNesneleri);
}

void Yükleniyor::OnTouchDown() {
    Tiklandi = true;
}

void Yükleniyor::OnPointerDown(const PointerEventData&) {
    Tiklandi = true;
}

void Yükleniyor::OnFixedStep() {
    // loadScene acts as a latch, so repeated presses during the wait do not start a second
    // routine.
    if (Tiklandi && !loadScene) {
        loadScene = true;
        StartRoutine(LoadNewScene());
    }
    if (loadScene && YukleniyorNesnesi) {
        if (!YukleniyorNesnesi->activeSelf()) YukleniyorNesnesi->SetActive(true);
        loading_indicator::Blink(YukleniyorNesnesi.get());
    }
}

Routine Yükleniyor::LoadNewScene() {
    co_await Wait(3.0f);
    // The first active marker's scene replaces this one, which ends the routine.
    for (std::size_t x = 0; x < PistAktifNesneleri.size(); ++x) {
        // Positions count from 0 and tracks from 1: an active marker at position 2 loads build
        // index 3. Empty references are skipped.
        const GameObject* marker = PistAktifNesneleri[x].get();
        if (marker && marker->activeSelf())
            co_await SceneManager::LoadSceneAsync(static_cast<int>(x) + 1);
    }
}
