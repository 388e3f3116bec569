#pragma once
// A panel that slides in from one edge of its canvas while Aktif is set and back out
// while it is clear, at a constant speed in canvas units per second of game time. A
// press on its own control toggles it and closes the other panels listed with it.
//
// The panel's position is its local position in the canvas (its pivot from the
// canvas's, in canvas units). The shown and hidden limits depend on the canvas's and
// the panel's sizes, read every frame, so a resized screen moves them:
//   from the top:    shown while y > Hm·C,           hidden while y < Hc − Hm
//   from the bottom: shown while y < (2·Hm − Hc)·C,  hidden while y > Hm − Hc
//   from the left:   shown while x < C,              hidden while x > −(Wc/2 + Wm/2)
//   from the right:  shown while x > C,              hidden while x < Wc/2 + Wm/2
// (C = CarpanDegeri). The panel stops in the first frame the condition fails, so it
// may pass a limit by up to one step.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/ui/PointerEvents.h"

class RectTransform;

/// The edge a sliding panel arrives from.
enum class Yon { Sag = 0, Sol = 1, Ust = 2, Alt = 3 };

class SlaytAnimasyonluGetirGotur final : public Component, public IPointerDownHandler {
public:
    Ref<RectTransform> Kanvas;                        ///< the canvas the panel lives in
    bool Aktif = false;                               ///< true: move towards the shown position
    Yon GelisYonu = Yon::Sag;                         ///< the edge the panel comes from
    Vec3 SuankiPozisyon{0.0f};                        ///< canvas units, read each frame
    float KaymaHızı = 300.0f;                         ///< canvas units per second
    Ref<GameObject> AcilacakMenu;                     ///< the panel's object
    std::vector<Ref<GameObject>> KapatılacakMenuler;  ///< objects with panels to close
    float CarpanDegeri = 0.0f;                        ///< the shown-position parameter C

    /// What a press does: toggle this object's panel, then close the listed ones.
    void Bas();

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;
    void OnPointerDown(const PointerEventData& data) override;

private:
    Ref<RectTransform> KontrolEdilecekMenu;  ///< the panel that moves (AcilacakMenu's)
};

/// Sets Aktif of the sliding panel on each object (those without one are skipped).
void SetSlidingPanels(const std::vector<Ref<GameObject>>& objects, bool aktif);
