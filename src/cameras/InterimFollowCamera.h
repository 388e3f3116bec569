#pragma once
// A plain follow camera for the tracks: it sits behind and above its target, turns with
// the target's heading (not its roll or pitch, so jumps and bumps do not shake the view)
// and eases towards that place every frame.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Transform;

class InterimFollowCamera final : public Component {
public:
    Ref<Transform> target;  ///< followed object; found by targetName when empty
    std::string targetName = "Araba1KameraHedefi";
    float distance = 7.0f;         ///< m behind the target
    float height = 2.5f;           ///< m above the target
    float lookAhead = 0.5f;        ///< m ahead of the target the camera looks at
    float positionDamping = 6.0f;  ///< 1/s, how fast the camera closes on its place
    float headingDamping = 3.5f;   ///< 1/s, how fast it swings round behind the target

    /// Puts the camera at its place behind the target at once.
    void Snap();

    void OnStart() override;
    void OnLateFrame() override;

    static void Describe(TypeInfo& t);

private:
    Transform* FindTarget();

    float heading_ = 0.0f;  ///< degrees, the view's yaw
    bool placed_ = false;
};
