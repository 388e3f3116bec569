#include "garage/SahipOlunanParcalariGoster.h"

#include "garage/FittedVariants.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "profile/ProfileKeys.h"

KORAVEN_COMPONENT(SahipOlunanParcalariGoster);

void SahipOlunanParcalariGoster::Describe(TypeInfo&) {}

// Each pass takes the objects active at that moment, so what the wheel pass hid is not
// visited by the spoiler or car pass.
void SahipOlunanParcalariGoster::OnSetUp() {
    garage::SeedPartKeys();
    for (const profile::StringKey& key : {profile::Tekerlek, profile::Spoiler, profile::Araba})
        garage::ShowFittedVariant(key, scene().ActiveObjects());
}
