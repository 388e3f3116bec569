// Start-up of the advertising seam: the provider the settings file names, with its unit
// identifiers, in the engine's ad slot before any scene asks for a handle.

#include <memory>

#include "platform/ads/AdService.h"
#include "platform/app/AppOptions.h"
#include "platform/core/AppModule.h"

namespace {

class AdsModule final : public AppModule {
public:
    const char* name() const override { return "ads"; }
    int order() const override { return OrderOf(ModuleOrder::Ads); }

    Result<void> Start(Engine& engine, const AppOptions& options) override {
        const GameSettings& s = options.settings;
        AdUnits units{.returnInterstitial = s.returnInterstitialUnit,
                      .exitInterstitial = s.exitInterstitialUnit,
                      .rewardedVideo = s.rewardedVideoUnit,
                      .banner = s.bannerUnit};
        if (s.adProvider == "filled")
            service_ = std::make_unique<AlwaysFilledAdService>(std::move(units));
        else
            service_ = std::make_unique<NoAdService>(std::move(units));
        engine.AddSystem(*service_);
        return {};
    }

    void Stop(Engine& engine) override {
        if (!service_) return;
        engine.RemoveSystem(*service_);
        service_.reset();
    }

private:
    std::unique_ptr<AdService> service_;
};

KORAVEN_APP_MODULE(AdsModule);

}  // namespace
