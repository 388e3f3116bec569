// Start-up of the advertising service: the provider the settings file names, with its
// unit identifiers, in the engine's ad slot before any scene asks for a handle.

#include <memory>

#include "platform/ads/AdService.h"
#include "platform/app/AppOptions.h"
#include "platform/core/AppModule.h"
#include "platform/core/Log.h"

namespace {

class AdsModule final : public AppModule {
public:
    const char* name() const override { return "ads"; }
    int order() const override { return OrderOf(ModuleOrder::Ads); }

    Result<void> Start(Engine& engine, const AppOptions& options) override {
        const GameSettings& s = options.settings;
        for (const std::string& note : s.notes) Log::Line(note);
        AdUnits units{.returnInterstitial = s.returnInterstitialUnit,
                      .exitInterstitial = s.exitInterstitialUnit,
                      .rewardedVideo = s.rewardedVideoUnit,
                      .banner = s.bannerUnit};
        if (s.adProvider == "filled") {
            service_ = std::make_unique<AlwaysFilledAdService>(std::move(units));
        } else if (s.adProvider == "scripted") {
            std::map<std::string, AdUnitBehaviour> perUnit;
            for (const auto& [role, id] :
                 {std::pair{"returnInterstitial", units.returnInterstitial},
                  std::pair{"exitInterstitial", units.exitInterstitial},
                  std::pair{"rewardedVideo", units.rewardedVideo},
                  std::pair{"banner", units.banner}})
                if (const auto it = s.scriptedUnits.find(role); it != s.scriptedUnits.end())
                    perUnit[id] = it->second;
            service_ = std::make_unique<SimulatedAdService>(std::move(units), AdUnitBehaviour{},
                                                            std::move(perUnit));
        } else if (s.adProvider == "house") {
            service_ = std::make_unique<HouseAdService>(std::move(units), options.headless);
        } else {
            service_ = std::make_unique<NoAdService>(std::move(units));
        }
        // A headless run reaches the network only when its --config names the address: a
        // test or benchmark on the default settings repeats byte for byte on any machine.
        const bool offline = options.headless && !options.configGiven;
        service_->connectivity = {.address = offline ? "" : s.connectivityCheckUrl,
                                  .timeoutSeconds = s.connectivityTimeoutSeconds,
                                  .waitForAnswer = options.headless};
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
