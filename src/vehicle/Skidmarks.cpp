#include "vehicle/Skidmarks.h"

#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(Skidmarks);

int Skidmarks::AddSkidMark(const Vec3&, const Vec3&, float, int) {
    return -1;
}

void Skidmarks::Describe(TypeInfo&) {}
