#pragma once
// Pausing a track. The pause button, losing the window's focus or the app going to the
// background pause the game: the world stands still (no points, fuel or gift timers move),
// sound holds, and a panel offers resume, watching the drive so far as a replay, restart,
// settings and the main menu. The back
// key on the panel resumes (or first closes the settings panel over it). Resuming takes
// effect at the end of the frame, so nothing else reads that back-key press as its own.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class AnaMenuyeDon;
class AyarlarPaneli;
class Button;

class DuraklatmaPaneli final : public Component {
public:
    Ref<Button> DuraklatButonu;       ///< the on-screen pause button (scene)
    Ref<AnaMenuyeDon> AnaMenuButonu;  ///< the track's way home, pressed by "main menu"
    Ref<AyarlarPaneli> Ayarlar;       ///< opened by "settings"

    void Duraklat();
    void Devam();
    /// Watches the drive so far (from its start), then goes on at the main menu.
    void TekrarIzle();
    void YenidenBaslat();
    void AnaMenu();
    bool acik() const;

    static void Describe(TypeInfo& t);
    void OnSetUp() override;
    void OnStart() override;
    void OnFrame() override;

private:
    Ref<GameObject> panel_;
    int focusLosses_ = 0;
    bool leaving_ = false;  ///< a restart or the menu is loading
    bool openedThisFrame_ = false;
};
