#pragma once
// A one-shot trap: the first time a collider tagged "ArabaCollider" enters this object's
// trigger volume, every object of `DüşecekObje` gets one push sideways and upwards on its
// rigid body, so that rocks and crates tip off their ledge onto the road.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameObject;

class ObjeDüşür final : public Component {
public:
    std::vector<Ref<GameObject>> DüşecekObje;  ///< the objects to push, each with a rigid body
    float YatayGuc = 15000.0f;                 ///< N along the world x axis
    float DikeyGuc = 1000.0f;                  ///< N along the world up axis
    bool Kullanıldı = false;                   ///< the trap has fired

    static void Describe(TypeInfo& t);
    void OnTriggerEnter(Collider& other) override;
};
