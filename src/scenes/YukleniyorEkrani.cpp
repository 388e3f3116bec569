/*
 * Polls the scene manager each frame and draws the picture in the GUI pass while a load is
 * running.
 */
#include "scenes/YukleniyorEkrani.h"

#include "platform/core/Screen.h"
#include "platform/core/TypeInfo.h"
#include "platform/gui/Gui.h"
#include "platform/scene/SceneManager.h"

KORAVEN_COMPONENT(YukleniyorEkrani);

void YukleniyorEkrani::Describe(TypeInfo& t) {
    // Keeps the loading state up to date during a pause.
    t.RunsWhilePaused();
    t.Field("loading", &YukleniyorEkrani::loading);
    t.Field("loadingTexture", &YukleniyorEkrani::loadingTexture);
}

Rect YukleniyorEkrani::PictureRect(int w, int h) {
    const float W = static_cast<float>(w);
    const float H = static_cast<float>(h);
    // On 1920 x 1080 this gives x 860.16, y 378, width 192 and height 162.
    return {0.448f * W, 0.35f * H, 0.1f * W, 0.15f * H};
}

void YukleniyorEkrani::OnFrame() {
    loading = SceneManager::IsLoading();
}

void YukleniyorEkrani::OnGui() {
    if (!loading || loadingTexture.empty()) return;
    Gui::DrawTexture(PictureRect(Screen::width(), Screen::height()), loadingTexture);
}
