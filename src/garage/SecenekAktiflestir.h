#pragma once
// A wheel or spoiler option button: puts its option on display (its objects shown, the
// others hidden, its price and picture shown) and loads it into the buy button. The
// fitted option's button does nothing, so the option shown before it stays in the buy
// button.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class Image;
class Text;

class SecenekAktiflestir final : public Component, public IPointerDownHandler {
public:
    Ref<GameObject> SatınAlSimgesi;                       ///< the buy button (carries SatınAl)
    std::vector<Ref<GameObject>> PasifYapılacakNesneler;  ///< hidden when put on display
    std::vector<Ref<GameObject>> AktifYapılacakNesneler;  ///< shown when put on display
    int SecenekPuanı = 0;                                 ///< points, this option's price
    std::string SecenekTuru;                              ///< "Tekerlek" or "Spoiler"
    std::string SecenekAdi;                               ///< the variant's name prefix
    std::string VarOlanTekerlek;             ///< fitted wheels as of the last wheel press
    std::string VarOlanSpoiler;              ///< fitted spoiler as of the last spoiler press
    Ref<Text> FiyatMetni;                    ///< price label
    Ref<Image> SecenekResmiGostermeNesnesi;  ///< preview picture

    /// What a press does.
    void Aktiflestir();

    static void Describe(TypeInfo& t);
    void OnPointerDown(const PointerEventData& data) override;
};
