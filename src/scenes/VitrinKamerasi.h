#pragma once
// The menu camera: drifts slowly round the showroom car at a set distance, rising and
// sinking a little, always looking at the car. Runs on real time.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class VitrinKamerasi final : public Component {
public:
    Ref<GameObject> Hedef;         ///< the point looked at (the showroom stand)
    float Mesafe = 7.0f;           ///< m, from the target, along the ground
    float Yukseklik = 1.9f;        ///< m, above the target
    float Salinim = 0.5f;          ///< m, how far the height swings up and down
    float KaymaHizi = -7.0f;       ///< deg/s round the target
    float Aci = 215.0f;            ///< deg, where round the target the camera is now
    float BakisYuksekligi = 0.6f;  ///< m, the point looked at above the target

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnLateFrame() override;

private:
    void Place();
};
