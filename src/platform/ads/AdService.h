#pragma once
// The advertising service as the game sees it: interstitial handles per ad unit
// (request, is-loaded, show), the one shared rewarded video (request, is-loaded, show,
// rewarded event) and banner views for a unit, a size and a screen position (request,
// show). A handle that has not loaded is never shown. A phone build puts a real ad SDK
// behind this interface in one adapter; the game ships two providers of its own:
// "house" (its own promotions, drawn in the game window) and "scripted" (fill, latency,
// failures and rewards from the settings file, for tests), plus "none" and "filled".
//
// A full-screen ad (an interstitial or the video) holds the game world still through the
// engine's pause while it shows, from the end of the frame that showed it until it
// closes. The rewarded event may be raised on any thread; it is queued and delivered on
// the main thread at the start of the next frame, before any component runs.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdUnitBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/SystemOrder.h"
#include "platform/ui/Rect.h"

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

/// What the provider reports with a reward (the game grants a fixed amount instead).
struct AdReward {
    std::string type;
    double amount = 0.0;
};

/// Keeps a rewarded-event handler subscribed for as long as it lives.
class RewardSubscription {
public:
    RewardSubscription() = default;
    RewardSubscription(RewardSubscription&&) noexcept = default;
    RewardSubscription& operator=(RewardSubscription&& o) noexcept;
    RewardSubscription(const RewardSubscription&) = delete;
    RewardSubscription& operator=(const RewardSubscription&) = delete;
    ~RewardSubscription() { Release(); }
    void Release();

private:
    friend class RewardedVideoAd;
    struct Handlers;
    RewardSubscription(std::weak_ptr<Handlers> handlers, int id)
        : handlers_(std::move(handlers)), id_(id) {}
    std::weak_ptr<Handlers> handlers_;
    int id_ = 0;
};

/// The one rewarded video shared by every scene.
class RewardedVideoAd {
public:
    using Handler = std::function<void(const AdReward&)>;
    RewardedVideoAd();
    virtual ~RewardedVideoAd() = default;

    /// Asks for a video for the unit (the default request).
    virtual void Request(std::string_view unitId) = 0;
    virtual bool IsLoaded() const = 0;
    /// Plays the video if it has loaded; does nothing otherwise.
    virtual void Show() = 0;

    /// Subscribes a handler to the rewarded event until the returned token is dropped.
    [[nodiscard]] RewardSubscription Subscribe(Handler handler);
    /// Raises the rewarded event; safe from any thread. Handlers run later, on the main
    /// thread, in DeliverRewards.
    void RaiseRewarded(AdReward reward);
    /// Main thread: runs the handlers of every reward raised since the last call.
    void DeliverRewards();
    int subscriberCount() const;

private:
    std::shared_ptr<RewardSubscription::Handlers> handlers_;
    std::mutex pendingMutex_;
    std::vector<AdReward> pending_;
};

enum class BannerSize { AdaptiveFullWidth };  ///< the screen's width, the height the provider picks
enum class AdPosition { Bottom };

/// A banner view of one unit. It stays on screen once shown until it is dropped.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void Request() = 0;
    virtual void Show() = 0;
    virtual bool IsLoaded() const = 0;
    /// The height it takes at the bottom of a screen of that size, in pixels.
    virtual float Height(float screenWidth, float screenHeight) const = 0;
};

/// The height of an adaptive full-width banner on a landscape phone screen: about an
/// eighth of the height, within the sizes banner networks serve (32 to 90 px).
float AdaptiveBannerHeight(float screenWidth, float screenHeight);

/// Where the connectivity check goes; a setting kept with the ad units, since the check
/// exists to time the ads of a scene.
struct ConnectivityCheck {
    /// Empty: no check is made (headless runs without a settings file).
    std::string address = "http://connectivitycheck.gstatic.com/generate_204";
    float timeoutSeconds = 4.0f;  ///< s, below the check's 5 s period
    /// Wait for each answer before the next frame. Headless runs, whose frames follow a
    /// fixed clock rather than real time, do so to repeat byte for byte; their checks
    /// never overlap.
    bool waitForAnswer = false;
};

class AdService : public EngineSystem {
public:
    static constexpr ServiceSlot kSlot = ServiceSlot::Ads;
    ServiceSlot slot() const override { return kSlot; }

    explicit AdService(AdUnits units) : units_(std::move(units)) {}
    const AdUnits& units() const { return units_; }
    ConnectivityCheck connectivity;

    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId) = 0;
    virtual RewardedVideoAd& RewardedVideo() = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(std::string_view unitId, BannerSize size,
                                                     AdPosition position) = 0;
    /// A full-screen ad is on screen.
    virtual bool showingFullScreen() const { return false; }

private:
    AdUnits units_;
};

/// An ad provider driven by per-unit behaviour: fill or no fill, load latency, failure,
/// how long a full-screen ad stays and whether the video plays to its end. Times run on
/// the real (unscaled) clock, which goes on while the game is paused.
class SimulatedAdService : public AdService {
public:
    SimulatedAdService(AdUnits units, AdUnitBehaviour defaults,
                       std::map<std::string, AdUnitBehaviour> perUnit = {});
    ~SimulatedAdService() override;

    int order() const override { return OrderOf(SystemOrder::Ads); }
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId) override;
    RewardedVideoAd& RewardedVideo() override;
    std::shared_ptr<BannerView> CreateBanner(std::string_view unitId, BannerSize size,
                                             AdPosition position) override;
    bool showingFullScreen() const override;

    void BeginFrame() override;
    void EndGui(Scene& scene) override;
    void SceneLoaded(Scene& scene) override;

    /// Full-screen ads shown so far (interstitials and videos).
    int shown() const;
    /// Closes the full-screen ad on screen, as the player's close button does.
    void CloseFullScreen();
    /// Where the full-screen ad's close button is now (px from the screen's top-left
    /// corner), once the ad's closableSeconds have passed; nothing before, or when no ad
    /// that waits to be closed is on screen. A press and release on it (mouse or finger)
    /// close the ad; nothing else under a full-screen ad gets the pointer.
    std::optional<Rect> closeButton() const;

    struct Core;

protected:
    /// Presses and releases on the close button since the last frame close the ad.
    void ReadCloseButton();
    int closePress_ = kNoPress;  ///< the pointer that went down on the close button
    static constexpr int kNoPress = -1000;

    /// Draws the provider's ads in the GUI pass (house ads); nothing by default.
    virtual void Draw(Scene& scene);
    std::shared_ptr<Core> core_;
};

/// The service of a run without an ad provider: handles never load.
class NoAdService final : public SimulatedAdService {
public:
    explicit NoAdService(AdUnits units);
};

/// A provider for tests and scene authors: every request fills at once, a full-screen ad
/// closes as soon as it is shown (the video plays to its end), and a show writes the
/// log line "Reklam gösterildi: <unit>".
class AlwaysFilledAdService final : public SimulatedAdService {
public:
    explicit AlwaysFilledAdService(AdUnits units);
};

/// The game's own promotions: a car of the garage, a track, a feature. Loading takes a
/// moment; the interstitial's close button appears after 3 s; the video plays a 15 s
/// promo with a countdown and rewards only when it reaches the end. Headless runs have
/// no player to press close, so there the interstitial closes itself when its button
/// would appear (the scripted provider's closableSeconds keep one up for a scripted
/// press instead).
class HouseAdService final : public SimulatedAdService {
public:
    explicit HouseAdService(AdUnits units, bool headless);

protected:
    void Draw(Scene& scene) override;
};

/// What components call: the service of the engine being called into, or, when the run
/// has none, handles that never load.
struct Ads {
    static std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId);
    static RewardedVideoAd& RewardedVideo();
    static std::shared_ptr<BannerView> CreateBanner(std::string_view unitId, BannerSize size,
                                                    AdPosition position);
    static const AdUnits& units();
    static ConnectivityCheck connectivity();
};
