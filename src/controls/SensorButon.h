#pragma once
// The tilt-steering switch: turns the player car's tilt steering on and off, and swaps two
// sets of screen objects (the steering buttons tilting makes unnecessary, and whatever
// shows only while tilting). Its button is grey while tilt steering is off.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/ui/PointerEvents.h"

class SensorButon final : public Component, public IPointerDownHandler {
public:
    Ref<GameObject> ArabaNesnesi;                             ///< the player car (found at start)
    std::vector<Ref<GameObject>> AcikkenKapanacakNesneler;    ///< shown while tilt steering is off
    std::vector<Ref<GameObject>> KapaliykenAcilacakNesneler;  ///< shown while tilt steering is on
    Color32 Renk{255, 255, 255, 255};  ///< 0..255, the button's tint while tilt steering is on

    static void Describe(TypeInfo& t);
    void OnSetUp() override;
    void OnStart() override;
    void OnPointerDown(const PointerEventData& data) override;

private:
    void Tint(const Color& color);
};
