#pragma once
// Back to the main menu (scene 0) from a track. The back key offers the return
// interstitial first (shown only if it has loaded) and starts the load in the same
// frame; a press on the button loads at once without an ad. The request is taken once
// and the loading indicator's image stays on until the menu takes over.

#include <memory>

#include "platform/ads/AdService.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class AnaMenuyeDon final : public Component, public IPointerDownHandler {
public:
    std::shared_ptr<InterstitialAd> interstitial;  ///< the return interstitial
    bool loadScene = false;                        ///< the scene load has been started
    Ref<GameObject> YukleniyorNesnesi;             ///< loading indicator (its image is switched on)
    bool Tiklandi = false;                         ///< the back key was pressed

    /// Shows the interstitial if it has loaded, then asks for the menu.
    void onBackPressed();
    /// A new handle for the return unit, requested at once.
    void RequestInterstitial();
    /// Loads scene 0 and waits until it is in place.
    Routine LoadNewScene();

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;
    void OnPointerDown(const PointerEventData& data) override;
};
