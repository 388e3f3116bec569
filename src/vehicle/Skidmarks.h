#pragma once
// The scene's skid-mark builder. Wheels hand it one mark section per sliding step and
// chain the sections by the index it returns.

#include "platform/core/Component.h"
#include "platform/math/Math.h"

class Skidmarks final : public Component {
public:
    /// Adds a section at `pos` on a surface with `normal`; `intensity` is 0..1 and
    /// `lastIndex` the section it continues (-1 for a new strip). Returns the new
    /// section's index, -1 while no strip is built.
    int AddSkidMark(const Vec3& pos, const Vec3& normal, float intensity, int lastIndex);

    static void Describe(TypeInfo& t);
};
