#pragma once
// A garage panel that drops down from the top edge of its canvas while Aktif is set and
// rises out of view while it is clear, at 300 canvas units per second of game time.
// With the panel's pivot at its centre and its anchor at the canvas's centre, the shown
// panel's top edge rests about 2 % of its height below the canvas's top, and the hidden
// panel's bottom edge as far above it (the limits are Hc/2 ∓ Hm/1.92).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class RectTransform;

class GarajSlaytAnimasyonluGetirGotur final : public Component {
public:
    Ref<RectTransform> Kanvas;  ///< the canvas the panel lives in
    bool Aktif = false;         ///< true: drop into view

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;

private:
    Ref<RectTransform> KontrolEdilecekMenu;  ///< this object's own rectangle
};
