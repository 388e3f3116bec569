#pragma once
// The garage's next-car button: puts the next car of the list on the turntable, shows its
// picture, and loads its price, kind and name into the buy button. The fitted car is
// priced 0 (buying it again only writes its name again) and its price label reads
// `TakiliMetni`, the player's own car. The button fits nothing itself.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class Image;
class Text;

class GarajArabaDegistir final : public Component, public IPointerDownHandler {
public:
    std::vector<Ref<GameObject>> Araba;                   ///< the cars, in stepping order
    std::vector<Ref<GameObject>> PasifYapılacakNesneler;  ///< hidden on every press
    std::vector<int> SecenekPuanı;                        ///< points, one price per car
    Ref<GameObject> SatınAlSimgesi;                       ///< the buy button (carries SatınAl)
    Ref<Text> FiyatMetni;                                 ///< price label
    std::string TakiliMetni = "Takılı";                   ///< the price label of the fitted car
    Ref<Image> SecenekResmiGostermeNesnesi;               ///< preview picture

    /// What a press does: step to the next car (the list is cyclic).
    void Degistir();

    static void Describe(TypeInfo& t);
    void OnPointerDown(const PointerEventData& data) override;
};
