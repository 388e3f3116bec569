#pragma once
// Shows the player's fitted car, wheels and spoiler and hides the other variants, once
// when its object is set up. Any scene that shows the player's car can hold it: the
// garage starts with every variant active, a track with every car, and this pass leaves
// only the fitted ones. Missing part keys are first given their fresh-profile values.

#include "platform/core/Component.h"

class SahipOlunanParcalariGoster final : public Component {
public:
    static void Describe(TypeInfo& t);
    void OnSetUp() override;
};
