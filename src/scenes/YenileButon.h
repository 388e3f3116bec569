#pragma once
// The refresh button: puts the player car back on the road, then shows the return
// interstitial if it has loaded and requests a fresh one. The car is reset whether or
// not an ad was ready.

#include <memory>

#include "platform/ads/AdService.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"

class YenileButon final : public Component, public IPointerDownHandler {
public:
    Ref<GameObject> YenilemeNoktaları;             ///< the object with the car-reset component
    std::shared_ptr<InterstitialAd> interstitial;  ///< the return interstitial

    /// A new handle for the return unit, requested at once.
    void RequestInterstitial();

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnPointerDown(const PointerEventData& data) override;
};
