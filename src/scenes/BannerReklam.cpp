/*
 * Creates the banner at scene start, then requests and shows it; the shared pointer keeps it.
 */
#include "scenes/BannerReklam.h"

#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(BannerReklam);

void BannerReklam::Describe(TypeInfo&) {}

void BannerReklam::OnStart() {
    banner_ =
        Ads::CreateBanner(Ads::units().banner, BannerSize::AdaptiveFullWidth, AdPosition::Bottom);
    banner_->Request();
    banner_->Show();
}
