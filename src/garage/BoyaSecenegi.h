#pragma once
// A paint option of the garage's paint menu: pressing it puts its colour on display (the
// car wears it at once), shows its price and loads it into the buy button as an option of
// kind "Renk". The colour the car already wears is the player's own: its price label reads
// `TakiliMetni` and it costs nothing, as the fitted car does.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class Image;
class Text;

class BoyaSecenegi final : public Component, public IPointerDownHandler {
public:
    Ref<GameObject> SatınAlSimgesi;          ///< the buy button (carries SatınAl)
    int RenkNo = 0;                          ///< the colour's index in the paint palette
    int SecenekPuanı = 0;                    ///< its price in points
    Ref<Text> FiyatMetni;                    ///< the price label
    Ref<Image> SecenekResmiGostermeNesnesi;  ///< the preview picture, tinted with the colour
    std::string TakiliMetni = "Takılı";      ///< the price label of the colour worn now

    /// What a press does.
    void Goster();

    static void Describe(TypeInfo& t);
    void OnPointerDown(const PointerEventData& data) override;
};
