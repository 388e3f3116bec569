#pragma once
// A car on the garage's turntable is only a picture: when it is first shown, every driving,
// sound and physics part of it is switched off and only its meshes stay, so it turns with
// the turntable and nothing of it drives or plays. Its wheels hang as far below their
// mounts as the car's own weight would settle them.

#include "platform/core/Component.h"

class GarajArabaResmi final : public Component {
public:
    float TekerSarkmasi = 0.15f;  ///< m the wheels are lowered from their mounts

    static void Describe(TypeInfo& t);
    void OnSetUp() override;
};
