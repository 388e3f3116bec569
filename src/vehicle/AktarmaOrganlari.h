#pragma once
// The engine, gearbox and differential of the computer-driven cars: the shared
// drivetrain (see DrivetrainCore.h) without the over-rev cut, the reverse limit and the
// dashboard. Its automatic gearbox may also shift up out of reverse (into neutral), and
// shifting up leaves the engine speed alone.

#include "vehicle/DrivetrainCore.h"

class AktarmaOrganlari final : public DrivetrainCore {
public:
    AktarmaOrganlari();

    void OnGui() override {}

    static void Describe(TypeInfo& t) { DescribeCore(t); }
};
