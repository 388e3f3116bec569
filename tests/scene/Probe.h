#pragma once
// A component with one field of each kind the scene tests set from files.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"

class Probe final : public Component {
public:
    float radius = 0.0f;  ///< m
    std::string label;
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> targets;
    Ref<Probe> peer;
    Prefab spawn;
    int setUps = 0;
    float mass = 1.0f;  ///< kg, above 0

    static void Describe(TypeInfo& t);
    void OnSetUp() override { ++setUps; }
};
