#pragma once
// One of the four gear buttons; its object's name says which. "A" (shown while the
// gearbox shifts by itself) switches to manual and shows "M", "+" and "-"; "M" switches
// back to automatic and shows "A" alone; "+" and "-" shift one gear up or down.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class Drivetrain;

class VitesCanvasScript final : public Component,
                                public IPointerDownHandler,
                                public IPointerUpHandler {
public:
    Ref<GameObject> ArtıButon;     ///< the "+" button
    Ref<GameObject> EksiButon;     ///< the "-" button
    Ref<GameObject> MButon;        ///< the "M" button
    Ref<GameObject> AButon;        ///< the "A" button
    Ref<GameObject> ArabaNesnesi;  ///< the player car, found by the profile's car name

    static void Describe(TypeInfo& t);
    void OnStart() override;

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

private:
    /// "A": manual shifting with "M", "+" and "-" shown. "M": automatic with "A" shown.
    void ModDegistir();
    Drivetrain* Sanziman() const;
};
