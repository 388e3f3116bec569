#include "controls/GazPedalHassasiyet.h"

#include "audio/EgzosPatlatma.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "profile/PlayerCar.h"
#include "vehicle/CarController.h"

KORAVEN_COMPONENT(GazPedalHassasiyet);

void GazPedalHassasiyet::Describe(TypeInfo& t) {
    t.Field("ArabaNesnesi", &GazPedalHassasiyet::ArabaNesnesi);
    t.Field("BaslangicNoktasiNesnesi", &GazPedalHassasiyet::BaslangicNoktasiNesnesi);
    t.Field("SonNoktaNesnesi", &GazPedalHassasiyet::SonNoktaNesnesi);
    t.Field("Resim", &GazPedalHassasiyet::Resim);
    t.Field("Fark", &GazPedalHassasiyet::Fark);
    t.Field("YuzdeBir", &GazPedalHassasiyet::YuzdeBir);
    t.Field("Mesafe", &GazPedalHassasiyet::Mesafe);
    t.Field("YuzdeKacUzaklik", &GazPedalHassasiyet::YuzdeKacUzaklik);
    t.Field("GazDegeri", &GazPedalHassasiyet::GazDegeri);
    t.Field("GazaBasildi", &GazPedalHassasiyet::GazaBasildi);
    t.Field("TamGaz", &GazPedalHassasiyet::TamGaz);
}

void GazPedalHassasiyet::OnStart() {
    Resim = GetComponent<Image>();
    ArabaNesnesi = scene().Find(profile::PlayerCarName());
}

float GazPedalHassasiyet::Travel() const {
    const float startY = BaslangicNoktasiNesnesi->transform().position().y;
    const float endY = SonNoktaNesnesi->transform().position().y;
    // Markers that are UI elements sit in screen pixels, which grow and shrink with the
    // screen. Measured in the pedal's own units the travel is the same on every phone, so
    // the same finger position opens the same throttle whatever the resolution.
    const bool uiMarkers = BaslangicNoktasiNesnesi->GetComponent<RectTransform>() &&
                           SonNoktaNesnesi->GetComponent<RectTransform>();
    const RectTransform* pedal = Resim->rectTransform();
    if (uiMarkers && pedal && pedal->pixelScale().y > 0.0f)
        return (startY - endY) / pedal->pixelScale().y;
    return startY - endY;
}

void GazPedalHassasiyet::Bas(const PointerEventData& data) {
    const RectTransform* pedal = Resim ? Resim->rectTransform() : nullptr;
    Vec2 local{0.0f};
    if (pedal && BaslangicNoktasiNesnesi && SonNoktaNesnesi &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*pedal, data.position, local)) {
        Fark = Travel();
        YuzdeBir = Fark / 100.0f;
        Mesafe = -local.y;
        // Markers on top of each other give no travel: the pedal then keeps its last
        // position instead of dividing by zero.
        if (YuzdeBir != 0.0f) YuzdeKacUzaklik = Mesafe / YuzdeBir + 50.0f;
    }
    GazDegeri = TamGaz ? 1.0f : YuzdeKacUzaklik / 100.0f;

    if (CarController* car = Controller()) car->Gaz = true;
    GazaBasildi = true;
}

void GazPedalHassasiyet::Birak() {
    if (CarController* car = Controller()) {
        car->Gaz = false;
        car->ThrottleDegeri = 0.0f;
        car->ThrottleInputDegeri = 1.0f;
        if (EgzosPatlatma* exhaust = ArabaNesnesi->GetComponent<EgzosPatlatma>()) exhaust->Patlat();
    }
    GazaBasildi = false;
}

CarController* GazPedalHassasiyet::Controller() const {
    return ArabaNesnesi ? ArabaNesnesi->GetComponent<CarController>() : nullptr;
}

void GazPedalHassasiyet::OnFrame() {
    if (!GazaBasildi) return;
    CarController* car = Controller();
    if (!car) return;
    car->ThrottleDegeri = GazDegeri < 0.0f ? 0.0f : (GazDegeri > 1.0f ? 1.0f : GazDegeri);
    car->ThrottleInputDegeri = 1.0f;
}

void GazPedalHassasiyet::OnDisable() {
    // A hidden pedal never hears its finger lift; let go now so the gas does not stick.
    if (GazaBasildi) Birak();
}

void GazPedalHassasiyet::OnPointerDown(const PointerEventData& data) {
    Bas(data);
}

void GazPedalHassasiyet::OnDrag(const PointerEventData& data) {
    Bas(data);
}

void GazPedalHassasiyet::OnPointerUp(const PointerEventData&) {
    Birak();
}
