#pragma once
// The ghost car: a see-through copy of the player car that drives the best lap of this
// track and car alongside the player, from the best lap's recorded path (TurSayaci), at
// the same time into the lap. It has no colliders and no physics, so nothing touches it.
// It shows while a lap is timed and the setting is on, and until its path ends.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class TurSayaci;

class HayaletAraba final : public Component {
public:
    Ref<TurSayaci> Sayac;     ///< the laps whose best the ghost drives
    float Saydamlik = 0.35f;  ///< 0..1, how solid the ghost is drawn

    static void Describe(TypeInfo& t);
    void OnLateFrame() override;

private:
    /// Builds the ghost from the player car's meshes; null when there is no car yet.
    GameObject* Build();
    void Show(bool shown);

    Ref<GameObject> ghost_;
};
