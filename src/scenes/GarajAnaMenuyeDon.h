#pragma once
// Back to the main menu (scene 0) from the garage, by the button or the back key. The
// indicator is activated when the load starts and blinks until the menu takes over.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class GarajAnaMenuyeDon final : public Component, public IPointerDownHandler {
public:
    bool loadScene = false;             ///< the scene load has been started
    Ref<GameObject> YukleniyorNesnesi;  ///< loading indicator (blinks)
    bool Tiklandi = false;              ///< the button or the back key was pressed

    /// Same as a press, for binding to other controls.
    void onBackPressed();
    /// Loads scene 0 and waits until it is in place.
    Routine LoadNewScene();

    static void Describe(TypeInfo& t);
    void OnFrame() override;
    void OnPointerDown(const PointerEventData& data) override;
};
