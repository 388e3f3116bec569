#include "platform/ads/AdService.h"

#include "platform/core/Log.h"

namespace {

class UnfilledInterstitial final : public InterstitialAd {
public:
    explicit UnfilledInterstitial(std::string unitId) : InterstitialAd(std::move(unitId)) {}
    void Request() override {}
    bool IsLoaded() const override { return false; }
    void Show() override {}
};

class FilledInterstitial final : public InterstitialAd {
public:
    FilledInterstitial(std::string unitId, std::shared_ptr<int> shown)
        : InterstitialAd(std::move(unitId)), shown_(std::move(shown)) {}
    void Request() override { loaded_ = true; }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        if (!loaded_) return;
        // One show per handle: the next show needs a new request.
        loaded_ = false;
        ++*shown_;
        Log::Line("Reklam gösterildi: " + unitId());
    }

private:
    std::shared_ptr<int> shown_;
    bool loaded_ = false;
};

const AdUnits kDefaultUnits;

}  // namespace

std::shared_ptr<InterstitialAd> NoAdService::CreateInterstitial(std::string_view unitId) {
    return std::make_shared<UnfilledInterstitial>(std::string(unitId));
}

std::shared_ptr<InterstitialAd> AlwaysFilledAdService::CreateInterstitial(std::string_view unitId) {
    return std::make_shared<FilledInterstitial>(std::string(unitId), shown_);
}

std::shared_ptr<InterstitialAd> Ads::CreateInterstitial(std::string_view unitId) {
    if (Engine* e = EngineCall::engine())
        if (AdService* ads = e->Get<AdService>()) return ads->CreateInterstitial(unitId);
    return std::make_shared<UnfilledInterstitial>(std::string(unitId));
}

const AdUnits& Ads::units() {
    if (Engine* e = EngineCall::engine())
        if (AdService* ads = e->Get<AdService>()) return ads->units();
    return kDefaultUnits;
}
