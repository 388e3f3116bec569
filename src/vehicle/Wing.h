#pragma once
// A wing or spoiler: lift (or, with a negative coefficient, downforce) along the wing's up
// axis, growing with the square of the car's speed, applied at the wing's position once
// per frame.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

class Rigidbody;

class Wing final : public Component {
public:
    Ref<Rigidbody> body;           ///< the car's rigid body, found at start
    float liftCoefficient = 0.0f;  ///< N per (m/s)² along the wing's up axis; negative presses down

    /// The force (N, world axes) the wing makes when the car moves at `velocity` (m/s).
    Vec3 Force(const Vec3& velocity) const;

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;
};
