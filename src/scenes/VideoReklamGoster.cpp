/*
 * Connects a press to the shared rewarded video and a finished video to the stored points. OnStart
 * fetches the video, subscribes and makes the first request; later requests come from presses. An
 * exception on the way is kept as text, which OnGui then draws on each pass.
 */
#include "scenes/VideoReklamGoster.h"

#include <exception>

#include "platform/core/TypeInfo.h"
#include "platform/gui/Gui.h"
#include "platform/store/SettingsStore.h"
#include "profile/ProfileKeys.h"

KORAVEN_COMPONENT(VideoReklamGoster);

void VideoReklamGoster::Describe(TypeInfo& t) {
    t.Field("YeniPuan", &VideoReklamGoster::YeniPuan);
}

void VideoReklamGoster::RequestRewardedVideo() {
    // The pointer is still null if fetching the shared video threw in OnStart.
    if (OdulTabanliVideo) OdulTabanliVideo->Request(Ads::units().rewardedVideo);
}

void VideoReklamGoster::OnStart() {
    try {
        OdulTabanliVideo = &Ads::RewardedVideo();
        subscription_ = OdulTabanliVideo->Subscribe([this](const AdReward& reward) {
            HandleRewardBasedVideoRewarded(OdulTabanliVideo, reward);
        });
        RequestRewardedVideo();
    } catch (const std::exception& e) {
        setupError_ = e.what();
    }
}

void VideoReklamGoster::OnGui() {
    if (!setupError_.empty()) Gui::TextField({0, 0, 100, 100}, setupError_);
}

void VideoReklamGoster::OnPointerDown(const PointerEventData&) {
    if (OdulTabanliVideo && OdulTabanliVideo->IsLoaded()) OdulTabanliVideo->Show();
    RequestRewardedVideo();
}

void VideoReklamGoster::HandleRewardBasedVideoRewarded(const void*, const AdReward&) {
    // Starts from the stored total, not the last YeniPuan, so points earned or spent elsewhere
    // survive: 500 stored becomes 2500.
    YeniPuan = SettingsStore::GetInt(profile::Puan.name) + kOdul;
    SettingsStore::SetInt(profile::Puan.name, YeniPuan);
}
