#pragma once
// A touch diagnostic: when a finger first lands on the screen, it logs the name of the
// scene object under that finger, as seen through the camera.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Camera;

class PedalKontrol final : public Component {
public:
    Ref<Camera> Kamera;  ///< the camera touches are cast through

    static void Describe(TypeInfo& t);
    void OnFrame() override;
};
