#pragma once
// The ESP warning lamp: its button turns yellow in every frame in which the player car's
// traction control cut the throttle, and shows Renk otherwise.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

class ESPLambası final : public Component {
public:
    Ref<GameObject> ArabaNesnesi;      ///< the player car, looked up by name every frame
    Color32 Renk{176, 187, 255, 255};  ///< 0..255, the lamp while traction control rests

    static void Describe(TypeInfo& t);
    void OnFrame() override;
};
