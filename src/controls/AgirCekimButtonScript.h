#pragma once
// The on-screen switch for drift slow motion. It turns drift slow motion on at scene start
// (whatever it was before) and each press flips it; the button is grey while it is off.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/ui/PointerEvents.h"

class AgirCekimButtonScript final : public Component, public IPointerDownHandler {
public:
    Ref<GameObject> ArabaNesnesi;      ///< the player car (found at start)
    Color32 Renk{255, 255, 255, 200};  ///< 0..255, the button while drift slow motion is on

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnPointerDown(const PointerEventData& data) override;
};
