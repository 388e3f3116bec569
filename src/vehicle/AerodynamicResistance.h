#pragma once
// Air drag on the car: in each of the car's own axes a force against the motion, growing
// with the square of the speed along that axis. Added once per frame at the centre of
// mass.

#include "platform/core/Component.h"
#include "platform/math/Math.h"

class Rigidbody;

class AerodynamicResistance final : public Component {
public:
    /// Drag coefficients along the car's local x (sideways), y (vertical) and z (forward)
    /// axes: the force is 2 × coefficient × speed² (N per (m/s)²).
    Vec3 coefficients{3.0f, 4.0f, 0.5f};

    /// The drag (N, in the car's axes) at velocity `lv` in the car's axes.
    Vec3 LocalForce(const Vec3& lv) const;

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;

private:
    Rigidbody* body_ = nullptr;
};
