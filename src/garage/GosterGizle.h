#pragma once
// A button that hides one list of objects and then shows another, so an object in
// both lists ends shown.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class GosterGizle final : public Component, public IPointerDownHandler {
public:
    std::vector<Ref<GameObject>> GizlenecekNesneler;    ///< deactivated first, in order
    std::vector<Ref<GameObject>> GosterilecekNesneler;  ///< then activated, in order

    /// What a press does.
    void Uygula();

    static void Describe(TypeInfo& t);
    void OnPointerDown(const PointerEventData& data) override;
};
