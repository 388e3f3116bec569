#pragma once
// The auto-zoom companion of the chase camera. It rides its own object on the same orbit
// as the chase camera, always at its own fixed distance, and each frame looks along the
// line from the player car to that object: a wall on the line brings the chase camera in
// to the wall at once (closer than the chase camera would go by itself), and a clear line
// or one blocked by anything else lets it back out to this component's longest distance.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Physics.h"

class Camera;
class Transform;

class OtoZoom final : public Component {
public:
    Ref<GameObject> ArabaNesnesi;     ///< the player car; the line test starts there
    Ref<Camera> Kamera;               ///< the chase camera whose distance this drives
    Ref<Transform> ArabaMerkezi;      ///< the camera target, centre of the orbit
    Ref<Transform> Transformum;       ///< this object's own placement
    float hedefYükseklik = 2.0f;      ///< m, orbit centre above the target (world up)
    float hedefSağ = 0.0f;            ///< m, orbit centre to the orbit's right
    float mesafe = 8.0f;              ///< m, this object's own orbit distance (fixed)
    bool ButonSağ = true;             ///< auto-follow of the target's heading
    float maxmesafe = 8.0f;           ///< m, longest distance given to the chase camera
    float yMinSınır = -8.0f;          ///< degrees, lowest pitch
    float yMaxSınır = 70.0f;          ///< degrees, highest pitch
    float rotasyonKayganlığı = 3.0f;  ///< 1/s, rate of the swing behind the car
    float x = 0.0f;                   ///< degrees, yaw of the orbit
    float y = 0.0f;                   ///< degrees, pitch of the orbit
    float distmod = 0.0f;             ///< m, taken off the distance when placing
    float pointer_x = 0.0f;           ///< px, last one-finger drag movement, right positive
    float pointer_y = 0.0f;           ///< px, last one-finger drag movement, up positive

    /// Brings an angle into -360..360 and clamps it to [min, max] (degrees).
    static float ClampAngle(float angle, float min, float max);

    static void Describe(TypeInfo& t);
    void OnStart() override;
    /// Distance control: what lies on the line from the car moves the chase camera.
    void OnFrame() override;
    /// The orbit, after every component has had its frame.
    void OnLateFrame() override;

private:
    /// The first thing on the line from the car that is not the car itself.
    bool LineFromCar(const Vec3& from, const Vec3& to, RaycastHit& hit) const;
};
