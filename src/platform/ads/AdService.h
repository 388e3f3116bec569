#pragma once
// The advertising service as the game sees it. Components ask it for an interstitial
// handle for an ad unit, request an ad for the handle, ask whether it has loaded and
// show it; a handle that has not loaded is never shown. Which provider fills the ads is
// the app's choice (config/settings.json); with none, every handle stays "not loaded"
// and every flow goes on as if no ad existed.
//
// Banners and the shared rewarded video join this interface with the advertising
// components; their unit identifiers are already among the settings.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"

/// The ad unit identifiers (settings, not scene data).
struct AdUnits {
    std::string returnInterstitial = "koraven-return-interstitial";  ///< back to the menu
    std::string exitInterstitial = "koraven-exit-interstitial";      ///< leaving the game
    std::string rewardedVideo = "koraven-rewarded-video";
    std::string banner = "koraven-banner";
};

/// One full-screen ad for one unit. Each handle serves one show.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    const std::string& unitId() const { return unitId_; }
    /// Asks the provider for an ad (the default request, no targeting).
    virtual void Request() = 0;
    virtual bool IsLoaded() const = 0;
    /// Shows the ad if it has loaded; does nothing otherwise.
    virtual void Show() = 0;

protected:
    explicit InterstitialAd(std::string unitId) : unitId_(std::move(unitId)) {}

private:
    std::string unitId_;
};

class AdService : public EngineSystem {
public:
    static constexpr ServiceSlot kSlot = ServiceSlot::Ads;
    ServiceSlot slot() const override { return kSlot; }

    explicit AdService(AdUnits units) : units_(std::move(units)) {}
    const AdUnits& units() const { return units_; }

    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId) = 0;

private:
    AdUnits units_;
};

/// The service of a run without an ad provider: handles never load.
class NoAdService final : public AdService {
public:
    using AdService::AdService;
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId) override;
};

/// A provider for tests and scene authors: every request fills at once, and a show
/// writes the log line "Reklam gösterildi: <unit>".
class AlwaysFilledAdService final : public AdService {
public:
    using AdService::AdService;
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId) override;
    /// Interstitials shown so far.
    int shown() const { return *shown_; }

private:
    std::shared_ptr<int> shown_ = std::make_shared<int>(0);
};

/// What components call: the service of the engine being called into, or, when the run
/// has none, handles that never load.
struct Ads {
    static std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId);
    static const AdUnits& units();
};
