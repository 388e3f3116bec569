#pragma once
// The driving camera. In every physics step it circles a target point that rides on the
// player car: it swings back behind the car while the player leaves it alone, orbits
// under one finger in the middle of the screen, rolls with the phone when tilt steering
// is on, and pulls in in front of walls so that the car stays in sight. A probe point
// stands where the camera would be at full distance; a wall between it and the target
// brings the camera in at once, and once the way is clear the camera backs out again.
//
// On a jump the camera lets the car rise in the view: while the car is off the ground, or
// going up a ramp or down faster than the road's bumps move it, the orbit centre's height
// follows the car through a soft spring instead of riding rigidly with it, and once the
// car is back on the road a stiffer, critically damped spring brings it back to the car's
// height with no jolt (the camera's speed never jumps). Then it rides rigidly again, so
// on the road the camera moves exactly as it would without this.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Physics.h"

class Transform;
class Wheel;

/// The last obstacle test, for the inspector and --watch: distance, point and the hit
/// object's path and tag. It is a result of play, so scene files cannot set it.
template <>
struct FieldCodec<RaycastHit> {
    static std::string Read(const Json& j, RaycastHit& out, LoadContext& ctx);
    static void Write(const RaycastHit& value, Json& out);
};

class ArabaKameraKontrol final : public Component {
public:
    Ref<Transform> Hedef;             ///< the camera target on the player car
    Ref<Transform> Transformum;       ///< the camera's own placement
    Ref<GameObject> ArabaNesnesi;     ///< the player car
    float hedefYükseklik = 2.0f;      ///< m, orbit centre above the target (world up)
    float hedefSağ = 0.0f;            ///< m, orbit centre to the camera's right
    float mesafe = 8.0f;              ///< m, camera distance from the orbit centre now
    bool ButonSağ = true;             ///< auto-follow: swing behind the car when not dragged
    float maxmesafe = 8.0f;           ///< m, longest distance; where the probe point stands
    float minmesafe = 1.0f;           ///< m, shortest distance in front of a wall
    float yMinSınır = -8.0f;          ///< degrees, lowest pitch
    float yMaxSınır = 70.0f;          ///< degrees, highest pitch
    float rotasyonKayganlığı = 3.0f;  ///< 1/s, rate of the swing behind the car
    float x = 0.0f;                   ///< degrees, yaw of the orbit
    float y = 0.0f;                   ///< degrees, pitch of the orbit
    float z = 0.0f;                   ///< degrees, roll (tilt steering)
    float distmod = 0.0f;             ///< m, taken off both distances when placing
    float pointer_x = 0.0f;           ///< px, last one-finger drag movement, right positive
    float pointer_y = 0.0f;           ///< px, last one-finger drag movement, up positive
    Ref<GameObject> RayCastNoktasi;   ///< the probe point
    RaycastHit hit;                   ///< the last obstacle test
    /// 1/s, how closely the camera's height follows the car on a jump (0: rigidly)
    float HavadaYayHizi = 2.0f;
    float HavadaSonum = 1.0f;  ///< damping of that spring (1: just no overshoot)
    float InisYayHizi = 6.0f;  ///< 1/s, how fast the height catches up after landing

    /// Brings an angle into -360..360 and clamps it to [min, max] (degrees).
    static float ClampAngle(float angle, float min, float max);

    static void Describe(TypeInfo& t);
    void OnStart() override;
    /// Switched back to: the car's height is taken afresh, with nothing to catch up.
    void OnEnable() override;
    void OnFixedStep() override;

    void OnFrame() override;

    /// m, how far the orbit centre stands above (or below) where it rides on the road:
    /// other than 0 only during a jump and while catching up after it.
    float airLift() const { return lifted_ ? liftHeight_ - lastTargetHeight_ : 0.0f; }

private:
    /// Auto-follow off or on by a click or touches in the middle of the screen.
    void ReadSwitches();
    /// One finger in the middle of the screen turns the orbit; true while it does.
    bool Orbit();
    /// Moves the camera in or out by what lies between the target and the probe point.
    void TestObstacle(float dt);
    /// Backs the camera out by `step` m, up to the longest distance.
    void Regrow(float step);
    /// Whether the car has wheels and none of them touches the ground.
    bool Airborne() const;
    /// Moves the followed height on by one step towards the target's height `height` (m)
    /// and gives the lift to add to the orbit centre (0 on the road).
    float FollowHeight(float height, float dt);

    std::int64_t stepFrame_ = -1;  ///< frame whose clicks the fixed step has taken
    bool pendingRelease_[2] = {false, false};
    Vec2 pendingAt_[2] = {Vec2(0.0f), Vec2(0.0f)};
    std::vector<Ref<Wheel>> wheels_;  ///< the player car's wheels
    bool lifted_ = false;             ///< the height follows by the spring (a jump)
    float liftHeight_ = 0.0f;         ///< m, the height followed while lifted
    float liftRate_ = 0.0f;           ///< m/s, its rate of change
    float lastTargetHeight_ = 0.0f;   ///< m, the target's height in the last step
    bool knowsTargetHeight_ = false;
};
