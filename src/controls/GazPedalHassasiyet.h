#pragma once
// The position-sensitive gas pedal. Where the finger rests along the pedal opens the
// throttle: half way at the pedal's pivot, more towards the end marker below it, less
// towards the start marker above it. While held, the pedal writes that amount into the
// car controller every frame; lifting the finger closes the throttle and lets the
// exhaust backfire.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class CarController;
class Image;

class GazPedalHassasiyet final : public Component,
                                 public IPointerDownHandler,
                                 public IPointerUpHandler,
                                 public IDragHandler {
public:
    Ref<GameObject> ArabaNesnesi;             ///< the player car, found by the profile's car name
    Ref<GameObject> BaslangicNoktasiNesnesi;  ///< start marker of the pedal travel (top)
    Ref<GameObject> SonNoktaNesnesi;          ///< end marker of the pedal travel (bottom)
    Ref<Image> Resim;                         ///< the pedal's own image
    float Fark = 0.0f;                        ///< pedal travel: start marker y minus end marker y
    float YuzdeBir = 0.0f;                    ///< one percent of the travel
    float Mesafe = 0.0f;           ///< how far the finger is below the pivot, image units
    float YuzdeKacUzaklik = 0.0f;  ///< pedal position, percent (50 at the pivot)
    float GazDegeri = 0.0f;        ///< pedal position as a fraction, not clamped
    bool GazaBasildi = false;      ///< the pedal is held
    /// The player's setting: the pedal opens the throttle fully wherever it is pressed,
    /// instead of by how far along it the finger rests.
    bool TamGaz = false;

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;
    void OnDisable() override;

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

private:
    /// Press and drag: reads the finger's place along the pedal and holds the gas.
    void Bas(const PointerEventData& data);
    /// Release: closes the throttle and fires the backfire.
    void Birak();
    /// The travel between the markers, in the image's own units.
    float Travel() const;
    CarController* Controller() const;
};
