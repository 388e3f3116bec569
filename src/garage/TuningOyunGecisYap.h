#pragma once
// A button that switches between the tuning view and the game view: it hides one list of
// objects, shows another and refreshes every points label from the profile.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class Text;

class TuningOyunGecisYap final : public Component, public IPointerDownHandler {
public:
    std::vector<Ref<GameObject>> GizlenecekNesneler;    ///< hidden first, in order
    std::vector<Ref<GameObject>> GosterilecekNesneler;  ///< then shown, in order
    std::vector<Ref<Text>> PuanMetinleri;               ///< points labels to refresh

    /// What a press does.
    void GecisYap();

    static void Describe(TypeInfo& t);
    void OnPointerDown(const PointerEventData& data) override;
};
