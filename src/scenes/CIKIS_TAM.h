#pragma once
// Leaving the game from the main menu: the back key quits at once (no ad on that path);
// onBackPressed offers the exit interstitial first, shown only if it has loaded.

#include <memory>

#include "platform/ads/AdService.h"
#include "platform/core/Component.h"

class CIKIS_TAM final : public Component {
public:
    std::shared_ptr<InterstitialAd> interstitial;  ///< the exit interstitial

    /// Shows the interstitial if it has loaded, then quits.
    void onBackPressed();
    /// A new handle for the exit unit, requested at once.
    void RequestInterstitial();

    void OnStart() override;
    void OnFrame() override;
};
