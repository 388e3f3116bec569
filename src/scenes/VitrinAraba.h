#pragma once
// The menu's showroom car: of the cars placed in the menu, the one the profile names is
// shown (the others are hidden), painted in the profile's colour, and turned slowly on
// the spot. It is only a picture: every driving, sound and physics part of it is switched
// off before it starts, so nothing in the profile changes in the menu.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class VitrinAraba final : public Component {
public:
    std::vector<Ref<GameObject>> Arabalar;  ///< the cars, each named as in the profile
    float DonusHizi = 12.0f;                ///< deg/s of real time, about the vertical
    /// m the wheels hang below their mounts, as a car's own weight settles them when it
    /// drives (a parked picture runs no suspension).
    float TekerSarkmasi = 0.15f;

    /// The car on show (null before set-up or when none matches).
    GameObject* shown() const { return shown_.get(); }

    static void Describe(TypeInfo& t);
    void OnSetUp() override;
    void OnFrame() override;

private:
    Ref<GameObject> shown_;
};
