#pragma once
// Pins a menu object to the left or right edge of the screen at a share of the screen
// height, in a space where one unit is one pixel, at the depth of a camera.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class MenuKoordinat final : public Component {
public:
    Ref<GameObject> Kamera;      ///< the camera whose depth (z) the object shares
    std::string SagSol = "Sol";  ///< "Sag": right edge, "Sol": left edge; else left alone
    float DikeyYuzde = 10.0f;    ///< percent of the screen height

    /// The height in pixels: the percentage of the screen height in whole hundredths, so
    /// 10 % of 1080 px is 100, not 108.
    static float Height(float percent, int screenHeight);

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;

private:
    void Place();
};
