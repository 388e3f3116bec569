#pragma once
// Sizes the touch controls of the driving screen by the player's setting (80–130 %).
// Every control directly under this object grows about the screen corner it is anchored
// to: its size and its distance from that corner scale together, so controls that were
// apart stay apart and a cluster keeps its shape.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

class RectTransform;

class KontrolBoyutu final : public Component {
public:
    float Olcek = 1.0f;  ///< the scale in force (1 = as authored)

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;

    /// Applies a scale now (the setting's percentage / 100).
    void Apply(float scale);

private:
    struct Authored {
        Ref<RectTransform> rect;
        Vec2 position{0.0f};
        Vec3 scale{1.0f};
    };
    std::vector<Authored> controls_;
};
