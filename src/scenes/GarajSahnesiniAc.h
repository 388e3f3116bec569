#pragma once
// Opens the garage (or whichever scene SahneNumarasi names) by the button or the back
// key; the indicator's image stays on from the start of the load.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class GarajSahnesiniAc final : public Component, public IPointerDownHandler {
public:
    bool loadScene = false;             ///< the scene load has been started
    int SahneNumarasi = 0;              ///< build index of the scene to open
    Ref<GameObject> YukleniyorNesnesi;  ///< loading indicator (its image is switched on)
    bool Tiklandi = false;              ///< the button or the back key was pressed

    /// Same as a press, for binding to other controls.
    void onBackPressed();
    /// Loads scene SahneNumarasi and waits until it is in place.
    Routine LoadNewScene();

    static void Describe(TypeInfo& t);
    void OnFrame() override;
    void OnPointerDown(const PointerEventData& data) override;
};
