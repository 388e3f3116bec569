/*
 * Runs the pause window and the engine's pause state together: Duraklat sets both, and Devam
 * closes the window at once but releases the engine at the end of the frame. OnFrame pauses by
 * itself when the engine's count of focus losses has moved, and handles the back key while the
 * window is open. Restart and main menu set leaving_, after which no other action starts a pause,
 * a replay or a second scene load.
 */
#include "scenes/DuraklatmaPaneli.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "scenes/AnaMenuyeDon.h"
#include "scenes/AyarlarPaneli.h"
#include "scenes/UiKit.h"

KORAVEN_COMPONENT(DuraklatmaPaneli);

void DuraklatmaPaneli::Describe(TypeInfo& t) {
    t.RunsWhilePaused();
    t.Field("DuraklatButonu", &DuraklatmaPaneli::DuraklatButonu);
    t.Field("AnaMenuButonu", &DuraklatmaPaneli::AnaMenuButonu);
    t.Field("Ayarlar", &DuraklatmaPaneli::Ayarlar);
}

void DuraklatmaPaneli::OnSetUp() {
    GameObject* panel = uikit::Element(&gameObject(), "Panel", {.size = {4000.0f, 4000.0f}});
    auto* dim = panel->AddComponent<Image>();
    dim->color = {0.0f, 0.0f, 0.0f, 0.5f};
    panel_ = panel;
    GameObject* window =
        uikit::Backdrop(panel, "Pencere", {.size = {640.0f, 640.0f}}, {0.07f, 0.08f, 0.11f, 0.96f});
    uikit::Label(window, "Baslik",
                 {.anchor = {0.5f, 1.0f},
                  .pivot = {0.5f, 1.0f},
                  .position = {0, -30},
                  .size = {600.0f, 90.0f}},
                 "duraklatildi", 60);
    // A row without an action opens the settings panel, which is another component and cannot be
    // reached through a member pointer of this class.
    struct Entry {
        const char* name;
        const char* key;
        void (DuraklatmaPaneli::*action)();
        Color color;
    };
    const Entry entries[] = {
        {"Devam", "devam", &DuraklatmaPaneli::Devam, {0.12f, 0.62f, 0.3f, 1.0f}},
        {"TekrarIzle", "tekrarizle", &DuraklatmaPaneli::TekrarIzle, {0.16f, 0.45f, 0.6f, 1.0f}},
        {"YenidenBaslat", "yeniden", &DuraklatmaPaneli::YenidenBaslat, {0.2f, 0.3f, 0.5f, 1.0f}},
        {"Ayarlar", "ayarlar", nullptr, {0.2f, 0.3f, 0.5f, 1.0f}},
        {"AnaMenu", "anamenu", &DuraklatmaPaneli::AnaMenu, {0.45f, 0.2f, 0.2f, 1.0f}},
    };
    // Five rows under the title, all inside the window.
    float y = -140.0f;
    for (const Entry& e : entries) {
        // Copied out of the table, because the handler outlives this function and the table does
        // not.
        auto action = e.action;
        std::function<void()> onClick =
            action ? std::function<void()>([this, action] { (this->*action)(); })
                   : std::function<void()>([this] {
                         if (Ayarlar) Ayarlar->Ac();
                     });
        uikit::MakeButton(window, e.name,
                          {.anchor = {0.5f, 1.0f},
                           .pivot = {0.5f, 1.0f},
                           .position = {0, y},
                           .size = {520.0f, 84.0f}},
                          e.key, std::move(onClick), e.color);
        // Rows are 84 high with a gap of 14. The fifth starts at 532 and ends at 616, inside the
        // window's 640.
        y -= 98.0f;
    }
    panel->SetActive(false);
}

void DuraklatmaPaneli::OnStart() {
    // Takes the present count as the starting point, so focus lost before this scene began does
    // not pause it.
    if (Engine* e = scene().engine()) focusLosses_ = e->focusLosses();
    if (DuraklatButonu) DuraklatButonu->AddOnClick([this] { Duraklat(); });
}

bool DuraklatmaPaneli::acik() const {
    return panel_ && panel_->activeSelf();
}

void DuraklatmaPaneli::Duraklat() {
    Engine* e = scene().engine();
    // Being open already counts as paused, so a focus loss behind the open window neither pauses
    // nor logs again.
    if (!e || leaving_ || acik()) return;
    e->SetPaused(true);
    if (panel_) panel_->SetActive(true);
    openedThisFrame_ = true;
    Log::Line("Duraklatıldı");
}

void DuraklatmaPaneli::Devam() {
    if (!acik()) return;
    if (panel_) panel_->SetActive(false);
    // Settings opened from this window close with it, or they would stay over the running game.
    if (Ayarlar) Ayarlar->Kapat();
    Log::Line("Devam");
    // At the end of the frame: the rest of this frame still sees a paused game.
    if (Engine* e = scene().engine()) e->AtEndOfFrame([e] { e->SetPaused(false); });
}

void DuraklatmaPaneli::TekrarIzle() {
    if (leaving_ || !acik()) return;
    // Only a drive being recorded can be watched. A replay records nothing, so in a
    // replay the row shows its press and nothing else happens: no viewing inside a viewing.
    Engine* e = scene().engine();
    ReplayRecorder* recorder = e ? e->Get<ReplayRecorder>() : nullptr;
    if (!recorder) return;
    recorder->RequestViewing();
    // Logged only if the recorder took the request, which is asked back rather than assumed.
    if (recorder->viewingRequested()) Log::Line("Tekrar izle");
}

void DuraklatmaPaneli::YenidenBaslat() {
    if (leaving_) return;
    // Set before the load, which takes time, so a second press meanwhile cannot start another one.
    leaving_ = true;
    // The new copy of the track starts unpaused.
    SceneManager::LoadSceneAsync(SceneManager::activeSceneIndex());
}

void DuraklatmaPaneli::AnaMenu() {
    if (leaving_) return;
    leaving_ = true;
    Engine* e = scene().engine();
    if (e) e->SetPaused(false);
    // The same way home as a press on the back button: no ad.
    if (AnaMenuButonu) {
        AnaMenuButonu->OnPointerDown({});
    } else {
        // With no button bound, build index 0 is loaded directly.
        SceneManager::LoadSceneAsync(0);
    }
}

void DuraklatmaPaneli::OnFrame() {
    if (Engine* e = scene().engine(); e && e->focusLosses() != focusLosses_) {
        // Remembered before pausing, so one loss pauses once and does not reopen the window after
        // Devam.
        focusLosses_ = e->focusLosses();
        Duraklat();
    }
    // The first pass after opening skips the back key, so the press that opened the window cannot
    // also close it. When a focus loss opens it just above, that pass is this one.
    if (!acik() || openedThisFrame_) {
        openedThisFrame_ = false;
        return;
    }
    if (Input::GetKeyDown(KeyCode::Escape)) {
        // The back key closes one layer at a time: the settings first, and the pause window on the
        // next press.
        if (Ayarlar && Ayarlar->acik()) {
            Ayarlar->Kapat();
        } else {
            Devam();
        }
    }
}
