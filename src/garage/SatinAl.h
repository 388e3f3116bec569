#pragma once
// The garage's buy button. The option buttons load the option on display into it; the
// car shows that option at once. A press with more points than the price fits the option
// (its name under its kind's key), takes the price off the points, hides the shop and
// loads the main menu 3 s later; with too few points the points label pulses instead.
// At set-up it paints the car body with the stored colour and shows the fitted parts.
//
// The option's name and the new points are written in the same frame, so the profile
// commits them together: quitting before the menu loads keeps both or neither.
//
// Paint is bought here too: an option of kind "Renk" carries a palette index in
// `SecenekRenk`; while it is on display the car wears that colour (the stored colour comes
// back when another kind is put on display), and buying it stores the index under "Renk".

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/ui/PointerEvents.h"
#include "profile/PaintPalette.h"

class Text;

class SatınAl final : public Component, public IPointerDownHandler {
public:
    std::vector<Ref<GameObject>> SatinAlmaGizlenecekNesneler;  ///< hidden once bought
    int SecenekPuanı = 0;                                      ///< points, price on display
    int Puan = 0;                                              ///< points read at the last press
    std::string SecenekTuru;                  ///< "Tekerlek", "Spoiler", "Araba" or "Renk"
    std::string SecenekAdi;                   ///< name of the option on display
    Ref<Text> PuanMetni;                      ///< points label
    bool PuanYetersiz = false;                ///< the not-enough-points pulse is running
    bool SahneDegistir = false;               ///< the menu load has been started
    bool SatinAlindi = false;                 ///< bought; further presses are ignored
    Vec3 PuanMetniİlkBoyut{0.0f};             ///< the points label's scale at start
    Vec3 Boyut{0.0f};                         ///< the pulse scale
    Ref<GameObject> YukleniyorNesnesi;        ///< loading indicator (its image is switched on)
    std::vector<Ref<GameObject>> TumObjeler;  ///< every object active at set-up
    std::string OncekiSecenekAdi;             ///< the option last shown on the car
    std::vector<Color32> Renk = profile::kPaintPalette;  ///< paint palette, 0..255
    int sayac = 0;                                       ///< palette index, from "Renk"
    int SecenekRenk = 0;      ///< palette index of the paint on display (kind "Renk")
    int GosterilenRenk = -1;  ///< palette index the car wears now (-1 before set-up)

    /// What a press does.
    void Satin();
    /// Waits 3 s of game time, then loads the main menu.
    Routine LoadNewScene();

    static void Describe(TypeInfo& t);
    void OnSetUp() override;
    void OnStart() override;
    void OnFrame() override;
    void OnPointerDown(const PointerEventData& data) override;

private:
    void SetLabelScale(const Vec3& scale);
    void ShowStoredPoints();
    void PaintBodies(int index);
};
