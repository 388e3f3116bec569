/*
 * Rewarded-event plumbing, the handles of the simulated ad provider, and the static calls
 * components use to reach whichever ad service the engine has. A simulated handle shares a load
 * state with the provider's core: a request passes that state to the core, and IsLoaded and Show
 * read its stage back. Showing goes through the core's Open, and the core then holds the ad on
 * screen until BeginFrame or the close button closes it. BeginFrame drives this each frame, and
 * hands queued rewards to subscribers last. With no engine or service, the static calls fall back
 * to handles that never load.
 */
#include "platform/ads/AdService.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "platform/ads/SimulatedCore.h"
#include "platform/core/Log.h"
#include "platform/ui/PointerEvents.h"

// ---- rewarded event --------------------------------------------------------------------

struct RewardSubscription::Handlers {
    std::vector<std::pair<int, RewardedVideoAd::Handler>> list;
    // Starts at 1, so the 0 held by an empty or moved-from subscription matches no entry.
    int nextId = 1;
};

// The current subscription is dropped before the other is taken over; otherwise its handler would
// stay in the list with no token left to remove it. The self check keeps an assignment to itself
// from unsubscribing.
RewardSubscription& RewardSubscription::operator=(RewardSubscription&& o) noexcept {
    if (this != &o) {
        Release();
        handlers_ = std::move(o.handlers_);
        id_ = std::exchange(o.id_, 0);
    }
    return *this;
}

// The list is held weakly, so a token may outlive the video it subscribed to; there is then
// nothing to erase. A second call finds an empty pointer and does nothing.
void RewardSubscription::Release() {
    if (auto h = handlers_.lock())
        std::erase_if(h->list, [this](const auto& entry) { return entry.first == id_; });
    handlers_.reset();
    id_ = 0;
}

RewardedVideoAd::RewardedVideoAd() : handlers_(std::make_shared<RewardSubscription::Handlers>()) {}

RewardSubscription RewardedVideoAd::Subscribe(Handler handler) {
    const int id = handlers_->nextId++;
    handlers_->list.emplace_back(id, std::move(handler));
    return RewardSubscription(handlers_, id);
}

// The mutex guards only the pending rewards. The handler list has no lock, so Subscribe, Release
// and DeliverRewards must stay on one thread.
void RewardedVideoAd::RaiseRewarded(AdReward reward) {
    const std::lock_guard lock(pendingMutex_);
    pending_.push_back(std::move(reward));
}

void RewardedVideoAd::DeliverRewards() {
    std::vector<AdReward> due;
    {
        const std::lock_guard lock(pendingMutex_);
        // Swapping the queue out lets handlers run with the mutex free. A handler that raises
        // another reward does not deadlock; that reward waits for the next call.
        due.swap(pending_);
    }
    for (const AdReward& reward : due) {
        // A handler may drop its own subscription (its scene ends); call a copy.
        const auto handlers = handlers_->list;
        // The copy is made afresh for each reward: a handler unsubscribed during one reward may
        // still run for that one, but not for the next.
        for (const auto& [id, handler] : handlers) handler(reward);
    }
}

int RewardedVideoAd::subscriberCount() const {
    return static_cast<int>(handlers_->list.size());
}

float AdaptiveBannerHeight(float /*screenWidth*/, float screenHeight) {
    // A 400 px high screen gives 50; 1080 px gives 135, held to 90; 200 px gives 25, raised to 32.
    return std::round(std::clamp(screenHeight / 8.0f, 32.0f, 90.0f));
}

namespace {

class SimInterstitial final : public InterstitialAd {
public:
    SimInterstitial(std::string unitId, std::weak_ptr<SimulatedAdService::Core> core)
        : InterstitialAd(unitId), core_(std::move(core)), load_(std::make_shared<LoadState>()) {
        load_->unit = std::move(unitId);
    }
    void Request() override {
        if (const auto core = core_.lock()) core->StartLoad(load_);
    }
    bool IsLoaded() const override { return load_->stage == LoadState::Stage::Loaded; }
    void Show() override {
        const auto core = core_.lock();
        // If Open refuses, the stage stays Loaded and the same handle can try again later.
        if (!core || !IsLoaded()) return;
        // One show per handle: the next show needs a new request.
        if (core->Open(false, unitId())) load_->stage = LoadState::Stage::Used;
    }

private:
    std::weak_ptr<SimulatedAdService::Core> core_;
    std::shared_ptr<LoadState> load_;
};

class SimRewardedVideo final : public RewardedVideoAd {
public:
    // A plain reference is enough because the core owns this object; a shared pointer back would
    // keep both alive forever.
    explicit SimRewardedVideo(SimulatedAdService::Core& core) : core_(core) {}
    void Request(std::string_view unitId) override {
        // Each request gets a new state, so a result written to an earlier request's state no
        // longer shows here.
        load_ = std::make_shared<LoadState>();
        load_->unit = std::string(unitId);
        core_.StartLoad(load_);
    }
    bool IsLoaded() const override { return load_ && load_->stage == LoadState::Stage::Loaded; }
    void Show() override {
        if (!IsLoaded()) return;
        if (core_.Open(true, load_->unit)) load_->stage = LoadState::Stage::Used;
    }

private:
    SimulatedAdService::Core& core_;
    std::shared_ptr<LoadState> load_;
};

class SimBanner final : public BannerView {
public:
    SimBanner(std::string unitId, std::weak_ptr<SimulatedAdService::Core> core)
        : core_(std::move(core)), load_(std::make_shared<LoadState>()) {
        load_->unit = std::move(unitId);
    }
    void Request() override {
        if (const auto core = core_.lock()) core->StartLoad(load_);
    }
    void Show() override { shown_ = true; }
    bool IsLoaded() const override { return load_->stage == LoadState::Stage::Loaded; }
    float Height(float w, float h) const override { return AdaptiveBannerHeight(w, h); }
    // Show may come before the fill: the banner becomes visible once both have happened, in either
    // order.
    bool visible() const { return shown_ && IsLoaded(); }

private:
    std::weak_ptr<SimulatedAdService::Core> core_;
    std::shared_ptr<LoadState> load_;
    bool shown_ = false;
};

/// Handles of a run without any ad service.
class NeverLoadsRewarded final : public RewardedVideoAd {
public:
    void Request(std::string_view) override {}
    bool IsLoaded() const override { return false; }
    void Show() override {}
};

class NeverLoadsInterstitial final : public InterstitialAd {
public:
    explicit NeverLoadsInterstitial(std::string unitId) : InterstitialAd(std::move(unitId)) {}
    void Request() override {}
    bool IsLoaded() const override { return false; }
    void Show() override {}
};

class NeverLoadsBanner final : public BannerView {
public:
    void Request() override {}
    void Show() override {}
    bool IsLoaded() const override { return false; }
    // Zero height, so a layout that makes room for the banner gives up no space.
    float Height(float, float) const override { return 0.0f; }
};

// Lives as long as the program because Ads::units returns a reference to it.
const AdUnits kDefaultUnits;

}  // namespace

SimulatedAdService::SimulatedAdService(AdUnits units, AdUnitBehaviour defaults,
                                       std::map<std::string, AdUnitBehaviour> perUnit)
    : AdService(std::move(units)), core_(std::make_shared<Core>()) {
    core_->owner = this;
    core_->defaults = std::move(defaults);
    core_->perUnit = std::move(perUnit);
    core_->rewarded = std::make_unique<SimRewardedVideo>(*core_);
}

SimulatedAdService::~SimulatedAdService() {
    if (InputSystem* input = core_->Input()) input->ReleasePointer(this);
    // The core is reference counted and may briefly outlast the service, so its pointer back is
    // cleared.
    core_->owner = nullptr;
}

std::shared_ptr<InterstitialAd> SimulatedAdService::CreateInterstitial(std::string_view unitId) {
    return std::make_shared<SimInterstitial>(std::string(unitId), core_);
}

RewardedVideoAd& SimulatedAdService::RewardedVideo() {
    return *core_->rewarded;
}

std::shared_ptr<BannerView> SimulatedAdService::CreateBanner(std::string_view unitId, BannerSize,
                                                             AdPosition) {
    auto banner = std::make_shared<SimBanner>(std::string(unitId), core_);
    core_->banners.push_back({banner, std::string(unitId)});
    return banner;
}

bool SimulatedAdService::showingFullScreen() const {
    return core_->showing.has_value();
}

int SimulatedAdService::shown() const {
    return core_->shown;
}

void SimulatedAdService::CloseFullScreen() {
    // Passes false where BeginFrame passes the behaviour's reward flag: closing early does not
    // count as playing to the end.
    core_->Close(false);
}

std::optional<Rect> SimulatedAdService::closeButton() const {
    const Engine* e = engine();
    if (!e || !core_->showing) return std::nullopt;
    const Core::Showing& s = *core_->showing;
    const float closable = s.behaviour.closableSeconds;
    // No button is offered when the ad would end by itself first. With closableSeconds 3 and
    // showSeconds 15 it shows from second 3; with both at 3 it never does.
    if (closable <= 0.0f || closable >= s.behaviour.showSeconds ||
        core_->now - s.openedAt < closable)
        return std::nullopt;
    // A round button at the top right, a little under a tenth of the screen's height.
    const float w = static_cast<float>(e->screen.width);
    const float b = static_cast<float>(e->screen.height) * 0.09f;
    // The right margin equals the top one, 0.3 of the button: on 1920 by 1080 the button is 97.2
    // px wide, with about 29 px free on both sides.
    return Rect{w - b * 1.3f, b * 0.3f, b, b};
}

// A click counts only if the same pointer goes down and comes up on the button; sliding off before
// release cancels it.
void SimulatedAdService::ReadCloseButton() {
    const std::optional<Rect> button = closeButton();
    const InputSystem* input = core_->Input();
    if (!button || !input) {
        // Forgets a press begun on a button that has since gone, so its release cannot close a
        // later ad.
        closePress_ = kNoPress;
        return;
    }
    // Once the close button shows, the back key closes the ad too, as a phone's back key
    // does; that press goes no further (the scene beneath stays still for this frame).
    if (input->keyDown(KeyCode::Escape)) {
        closePress_ = kNoPress;
        core_->Close(false, /*holdToFrameEnd=*/true);
        return;
    }
    // The engine is not null here, since closeButton returns nothing without one.
    const float h = static_cast<float>(engine()->screen.height);
    for (const InputSystem::PointerPress& press : input->pointerPresses()) {
        const int id = press.finger ? press.fingerId : PointerEventData::kMouse;
        // Pointer positions start at the bottom; the button's rectangle at the top.
        const bool inside = button->Contains({press.position.x, h - press.position.y});
        if (press.down) {
            if (inside) closePress_ = id;
        } else if (id == closePress_) {
            closePress_ = kNoPress;
            if (inside) {
                CloseFullScreen();
                // The button's rectangle belonged to the ad just closed, so the remaining presses
                // are not tested against it.
                return;
            }
        }
    }
}

// The order matters: the clock is updated first because the timings below compare against it, and
// an ad that has run its full time closes with its own reward flag before a press could close it
// without one. Rewards go last, so one already queued by these steps is delivered in this frame.
void SimulatedAdService::BeginFrame() {
    if (Engine* e = engine()) core_->now = e->clock().unscaledTime;
    core_->Tick();
    if (core_->showing &&
        core_->now - core_->showing->openedAt >= core_->showing->behaviour.showSeconds)
        core_->Close(core_->showing->behaviour.reward);
    ReadCloseButton();
    core_->rewarded->DeliverRewards();
}

void SimulatedAdService::EndGui(Scene& scene) {
    Draw(scene);
}

void SimulatedAdService::SceneLoaded(Scene&) {
    // A scene load ends any pause; an ad still on screen holds the new scene too.
    Engine* e = engine();
    if (core_->showing && e) e->HoldPause(core_.get(), true);
}

void SimulatedAdService::Draw(Scene&) {}

NoAdService::NoAdService(AdUnits units)
    : SimulatedAdService(std::move(units), AdUnitBehaviour{.fill = false}) {
    // Requests still run through the simulated core and end in no fill; this keeps each of them
    // out of the log.
    core_->logNoFill = false;
}

// The default behaviour does all the work: it fills, with no latency, zero show time and the
// reward flag set.
AlwaysFilledAdService::AlwaysFilledAdService(AdUnits units)
    : SimulatedAdService(std::move(units), AdUnitBehaviour{}) {}

// ---- components' access ----------------------------------------------------------------

std::shared_ptr<InterstitialAd> Ads::CreateInterstitial(std::string_view unitId) {
    if (Engine* e = EngineCall::engine())
        if (AdService* ads = e->Get<AdService>()) return ads->CreateInterstitial(unitId);
    return std::make_shared<NeverLoadsInterstitial>(std::string(unitId));
}

RewardedVideoAd& Ads::RewardedVideo() {
    if (Engine* e = EngineCall::engine())
        if (AdService* ads = e->Get<AdService>()) return ads->RewardedVideo();
    // One shared instance, because callers get a reference; handlers subscribed to it stay with it
    // even if a service appears later.
    static NeverLoadsRewarded none;
    return none;
}

std::shared_ptr<BannerView> Ads::CreateBanner(std::string_view unitId, BannerSize size,
                                              AdPosition position) {
    if (Engine* e = EngineCall::engine())
        if (AdService* ads = e->Get<AdService>()) return ads->CreateBanner(unitId, size, position);
    return std::make_shared<NeverLoadsBanner>();
}

const AdUnits& Ads::units() {
    if (Engine* e = EngineCall::engine())
        if (AdService* ads = e->Get<AdService>()) return ads->units();
    return kDefaultUnits;
}

ConnectivityCheck Ads::connectivity() {
    if (Engine* e = EngineCall::engine())
        if (AdService* ads = e->Get<AdService>()) return ads->connectivity;
    // These are the struct's defaults, whose address is not empty, so a missing service does not
    // by itself switch the check off.
    return {};
}
