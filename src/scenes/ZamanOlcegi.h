#pragma once
// A scene author's aid for trying timed things in slow or fast motion: holds the time
// scale at Olcek, set every frame (last among the scene's writers when placed last).

#include "platform/core/Component.h"

class ZamanOlcegi final : public Component {
public:
    float Olcek = 1.0f;  ///< the time scale held (0.5 = half speed)

    static void Describe(TypeInfo& t);
    void OnFrame() override;
};
