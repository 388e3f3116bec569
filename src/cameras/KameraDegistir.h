#pragma once
// The camera-switch button of the driving screen. Every object whose name is "Kamera"
// followed by something is a camera view; "Kamera0" shows at start and each press shows
// the next numbered view ("Kamera1", "Kamera2", …), wrapping back to "Kamera0". The views
// are those active when the scene starts; a view switched off before then is never shown.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class KameraDegistir final : public Component, public IPointerDownHandler {
public:
    int KameraNo = 0;                         ///< number of the view shown now
    int KameraSayisi = 0;                     ///< camera views counted at set-up
    std::vector<Ref<GameObject>> TumObjeler;  ///< every object active at set-up

    /// Whether an object of this name is a camera view: "Kamera" and at least one more
    /// character.
    static bool IsView(const std::string& name);
    /// Shows the next view (same as a press).
    void Degistir();

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnPointerDown(const PointerEventData& data) override;

private:
    /// Shows the view named "Kamera" + `number` and hides every other view.
    void Show(int number);
};
