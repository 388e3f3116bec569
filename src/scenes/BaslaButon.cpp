/*
 * Separates the press from the load: both press handlers just set Tiklandi, and OnFrame acts on
 * it. loadScene then latches, so the load starts once however often the button is pressed.
 */
#include "scenes/BaslaButon.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"

KORAVEN_COMPONENT(BaslaButon);

void BaslaButon::Describe(TypeInfo& t) {
    t.Field("Secenekler", &BaslaButon::Secenekler);
    t.Field("YukleniyorNesnesi", &BaslaButon::YukleniyorNesnesi);
    t.Field("Tiklandi", &BaslaButon::Tiklandi);
    t.Field("loadScene", &BaslaButon::loadScene);
}

void BaslaButon::Tiklandiginda() {
    Tiklandi = true;
}

void BaslaButon::OnPointerDown(const PointerEventData&) {
    Tiklandi = true;
}

void BaslaButon::OnFrame() {
    if (Tiklandi && !loadScene) {
        // Set before the loads start, so the next frame cannot start them again. The marker at
        // index 0 loads build index 1; an empty or inactive slot still keeps its number.
        loadScene = true;
        // Every active marker starts its own load, in track order.
        for (std::size_t i = 0; i < Secenekler.size(); ++i)
            if (const GameObject* marker = Secenekler[i].get(); marker && marker->activeSelf())
                StartRoutine(SahneCagir(static_cast<int>(i) + 1));
    }
    if (loadScene && YukleniyorNesnesi)
        if (Image* indicator = YukleniyorNesnesi->GetComponent<Image>())
            if (!indicator->enabled()) indicator->SetEnabled(true);
}

Routine BaslaButon::SahneCagir(int SahneSirasi) {
    Log::Line("Tıklandı");
    co_await SceneManager::LoadSceneAsync(SahneSirasi);
}
