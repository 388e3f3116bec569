#pragma once
// Hint cards of the first drive: how the pedals and steering work, that fuel burns and
// fuel stations refill it for points, what earns points, and how to get back on the road.
// Each card is shown once: NEXT marks it seen and shows the next unseen one, SKIP marks
// them all. What was seen is kept in the settings store. The cards sit in the middle of
// the screen, clear of the controls (at every control size) and the dashboard, and the
// game runs on under them.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Text;

class IpucuKartlari final : public Component {
public:
    static constexpr int kCards = 4;
    int Gosterilen = -1;  ///< the card on screen (0..3), -1 for none

    void Ileri();
    void Gec();

    static void Describe(TypeInfo& t);
    void OnSetUp() override;
    void OnStart() override;

private:
    void Show(int card);
    Ref<GameObject> card_;
    Ref<Text> text_;
};
