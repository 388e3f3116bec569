#pragma once
// The settings panel, reachable from the menu and from the pause panel: music and effects
// volume, steering by buttons or tilt, touch-control size, the frame-rate overlay, the gas
// pedal's mode, language, and graphics (shadows, anti-aliasing, render scale). Each row
// has "<" and ">" buttons; a change is stored at once and takes effect at once (the
// components that apply settings read the store every frame).
//
// The panel builds its rows under its own object when set up and starts closed. A click
// on AcmaButonu opens it; its close button closes it. When its object also carries a
// sliding panel, opening and closing slide it in and out from that panel's edge (in game
// time, so a panel over a paused game should not slide); otherwise it appears at once. (The back
// key belongs to the scene's own flow: it leaves the menu or the track, or resumes a paused one.)

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Button;
class SlaytAnimasyonluGetirGotur;
class Text;

class AyarlarPaneli final : public Component {
public:
    Ref<Button> AcmaButonu;  ///< the button that opens the panel (scene)

    void Ac();
    void Kapat();
    bool acik() const;
    /// Steps a row's value: `row` as listed above from 0, `direction` −1 or +1.
    void Degistir(int row, int direction);
    /// The value a row shows now ("80 %", "Açık").
    std::string Deger(int row) const;
    static int rowCount();

    static void Describe(TypeInfo& t);
    void OnSetUp() override;
    void OnStart() override;
    void OnFrame() override;

private:
    Ref<GameObject> panel_;
    Ref<SlaytAnimasyonluGetirGotur> slider_;
    std::vector<Ref<Text>> values_;
};
