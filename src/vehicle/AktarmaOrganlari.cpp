#include "vehicle/AktarmaOrganlari.h"

#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(AktarmaOrganlari);

AktarmaOrganlari::AktarmaOrganlari() : DrivetrainCore(kComputerDrivetrain) {}
