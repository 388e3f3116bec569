#pragma once
// A dropped skid object (a dark patch on the road under a sliding wheel) that removes
// itself after a while, so a car sliding for minutes does not fill the scene.

#include "platform/core/Component.h"

class KaymaIzi final : public Component {
public:
    float Omur = 4.0f;  ///< s of game time before the object is destroyed
    float Yas = 0.0f;   ///< s since it was dropped

    static void Describe(TypeInfo& t);
    void OnFrame() override;
};
