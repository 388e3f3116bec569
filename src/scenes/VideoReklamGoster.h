#pragma once
// The rewarded-video button: at scene start it subscribes to the shared video's rewarded
// event and requests a video; a press plays the video if one has loaded and always asks
// for the next. Each completed video adds 2000 points to "Puan", once: the subscription
// is dropped with the component, so scenes started before do not add theirs, and the
// event, whichever thread raises it, is handled on the main thread.

#include <string>

#include "platform/ads/AdService.h"
#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

class VideoReklamGoster final : public Component, public IPointerDownHandler {
public:
    RewardedVideoAd* OdulTabanliVideo = nullptr;  ///< the shared rewarded video
    int YeniPuan = 0;                             ///< the point total the last reward wrote

    static constexpr int kOdul = 2000;  ///< points per completed video

    /// Asks for a video for the rewarded unit.
    void RequestRewardedVideo();
    /// The rewarded event: adds the reward to "Puan"; the provider's type and amount are ignored.
    void HandleRewardBasedVideoRewarded(const void* sender, const AdReward& args);

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnGui() override;
    void OnPointerDown(const PointerEventData& data) override;

private:
    RewardSubscription subscription_;
    std::string setupError_;  ///< what went wrong while setting up, shown in the GUI pass
};
