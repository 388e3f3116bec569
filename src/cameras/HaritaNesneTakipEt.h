#pragma once
// Keeps an object (the overhead map camera, a map marker) straight above or below a
// followed object at a fixed world height. Its rotation is left as it is.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class HaritaNesneTakipEt final : public Component {
public:
    Ref<GameObject> TakipEdilecekNesne;  ///< the object to follow
    float yPozisyonu = 0.0f;             ///< m, world height kept

    static void Describe(TypeInfo& t);
    void OnFrame() override;

private:
    bool warned_ = false;  ///< the missing target has been reported
};
