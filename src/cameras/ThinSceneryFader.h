#pragma once
// Fades the thin scenery that hides the player car. Once a frame, after every camera has
// moved and before the scene is drawn, it takes the lines from the view's camera to the
// player car and to the car's camera target, and fades out each marked object (InceDekor)
// whose bounds one of those lines crosses; the others come back. The scene creates it when
// the first marked object is enabled. Its own work allocates nothing from frame to frame;
// on frames that are not drawn it does nothing.

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"

class GameObject;
class InceDekor;

class ThinSceneryFader final : public SceneService {
public:
    explicit ThinSceneryFader(Scene& scene) : scene_(scene) {}

    void Add(InceDekor& dekor);
    void Remove(const InceDekor& dekor);
    void OnRender(Scene& scene) override;

    /// Whether the segment from `a` to `b` passes through the box [lo, hi].
    static bool SegmentCrossesBox(const Vec3& a, const Vec3& b, const Vec3& lo, const Vec3& hi);

private:
    /// Finds the player car and its camera target; true once the car is known.
    bool FindCar();

    Scene& scene_;
    std::vector<Ref<InceDekor>> marked_;
    Ref<GameObject> car_;
    Ref<GameObject> carTarget_;
    std::int64_t nextCarSearch_ = 0;  ///< frame of the next look for a car not yet found
    float sinceUpdate_ = 0.0f;        ///< s of real time since the fades last moved
};
