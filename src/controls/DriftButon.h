#pragma once
// The drift switch: drift mode is traction control off with a grip of its own on the front
// and the rear wheels. It reads the car's traction control when pressed, so after the ESP
// switch turned traction control off, the next press leaves drift mode. Every wheel of the
// scene named "FLTeker", "FRTeker", "RLTeker" or "RRTeker" takes the grips.
//
// With `ArabaTutuslari` set, the grips outside drift mode are the player car's own: at
// set-up, before the first grip pass, they are read from the car's front-left and rear-left
// wheels, so each car keeps its tuned grips when drift mode is left (the scene's two values
// stay in force when the car or a wheel is not found).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/ui/PointerEvents.h"

class DriftButon final : public Component, public IPointerDownHandler {
public:
    Ref<GameObject> ArabaNesnesi;      ///< the player car (found at start)
    Color32 Renk{255, 255, 255, 255};  ///< 0..255, the button's tint while drift mode is on
    float DriftAcikOn = 1.0f;          ///< front-wheel grip in drift mode
    float DriftAcikArka = 1.0f;        ///< rear-wheel grip in drift mode
    float DriftKapaliOn = 1.0f;        ///< front-wheel grip outside drift mode
    float DriftKapaliArka = 1.0f;      ///< rear-wheel grip outside drift mode
    bool ArabaTutuslari = false;       ///< take the two above from the player car at set-up

    static void Describe(TypeInfo& t);
    void OnSetUp() override;
    void OnStart() override;
    void OnPointerDown(const PointerEventData& data) override;

private:
    void SetGrips(float front, float rear);
    void Tint(const Color& color);
};
