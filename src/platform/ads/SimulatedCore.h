#pragma once
// The simulated providers' shared state: load timers, the full-screen ad on screen, the
// banners, the rewarded video. Private to the ads module.

#include <algorithm>
#include <thread>

#include "platform/ads/AdService.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

// ---- the simulated provider ------------------------------------------------------------

struct LoadState {
    enum class Stage { Idle, Loading, Loaded, Failed, Used } stage = Stage::Idle;
    std::string unit;
    double readyAt = 0.0;
};

struct SimulatedAdService::Core {
    SimulatedAdService* owner = nullptr;
    double now = 0.0;  ///< s of real time
    AdUnitBehaviour defaults;
    std::map<std::string, AdUnitBehaviour> perUnit;
    bool logNoFill = true;
    int shown = 0;
    std::vector<std::weak_ptr<LoadState>> loading;

    struct Showing {
        bool video = false;
        std::string unit;
        double openedAt = 0.0;
        AdUnitBehaviour behaviour;
    };
    std::optional<Showing> showing;
    std::unique_ptr<RewardedVideoAd> rewarded;

    struct BannerEntry {
        std::weak_ptr<BannerView> view;
        std::string unit;
    };
    std::vector<BannerEntry> banners;

    InputSystem* Input() const {
        Engine* e = owner ? owner->engine() : nullptr;
        return e ? e->Get<InputSystem>() : nullptr;
    }

    const AdUnitBehaviour& For(const std::string& unit) const {
        const auto it = perUnit.find(unit);
        return it == perUnit.end() ? defaults : it->second;
    }

    void StartLoad(const std::shared_ptr<LoadState>& load) {
        const AdUnitBehaviour& b = For(load->unit);
        load->stage = LoadState::Stage::Loading;
        load->readyAt = now + b.latencySeconds;
        if (b.latencySeconds <= 0.0f) {
            Resolve(*load);
            return;
        }
        loading.push_back(load);
    }

    void Resolve(LoadState& load) const {
        const AdUnitBehaviour& b = For(load.unit);
        if (!b.failure.empty()) {
            load.stage = LoadState::Stage::Failed;
            Log::Line("Reklam yüklenemedi: " + load.unit + ": " + b.failure);
        } else if (!b.fill) {
            load.stage = LoadState::Stage::Failed;
            if (logNoFill) Log::Line("Reklam yok: " + load.unit);
        } else {
            load.stage = LoadState::Stage::Loaded;
        }
    }

    void Tick() {
        std::erase_if(loading, [this](const std::weak_ptr<LoadState>& w) {
            const auto load = w.lock();
            if (!load || load->stage != LoadState::Stage::Loading) return true;
            if (now < load->readyAt) return false;
            Resolve(*load);
            return true;
        });
        std::erase_if(banners, [](const BannerEntry& b) { return b.view.expired(); });
    }

    /// Puts a full-screen ad on screen; false when another one is showing.
    bool Open(bool video, const std::string& unit) {
        if (showing) return false;
        ++shown;
        Log::Line("Reklam gösterildi: " + unit);
        const AdUnitBehaviour& b = For(unit);
        if (b.showSeconds <= 0.0f) {
            Finish(video, unit, b, b.reward);
            return true;
        }
        showing = Showing{video, unit, now, b};
        // From now on the ad is over everything: nothing beneath it gets the pointer.
        if (InputSystem* input = Input()) input->HoldPointer(owner);
        // The rest of this frame goes on as if the ad had closed at once (a scene load
        // asked in the same frame still starts); the world holds from the frame's end.
        if (Engine* e = owner->engine()) {
            e->AtEndOfFrame([e, weak = std::weak_ptr<Core>(owner->core_)] {
                const auto core = weak.lock();
                if (!core || !core->showing) return;
                e->HoldPause(core.get(), true);
            });
        }
        return true;
    }

    void Finish(bool video, const std::string& unit, const AdUnitBehaviour& b, bool completed) {
        if (!video) return;
        if (!completed) {
            Log::Line("Ödüllü video yarıda kapatıldı: " + unit);
            return;
        }
        // The provider's own amount; the game grants its fixed reward whatever this says.
        const AdReward reward{"coins", 10.0};
        if (b.rewardOffMainThread) {
            std::thread([rv = rewarded.get(), reward] { rv->RaiseRewarded(reward); }).join();
        } else {
            rewarded->RaiseRewarded(reward);
        }
    }

    /// `holdToFrameEnd`: the world stays still to the end of this frame, so the key that
    /// closed the ad does not also act on the scene beneath it.
    void Close(bool completed, bool holdToFrameEnd = false) {
        if (!showing) return;
        const Showing s = *showing;
        showing.reset();
        // The pointer is let go at the end of the frame, so the press that closed the ad
        // never reaches what lay under its close button (unless another ad opened since).
        if (Engine* e = owner->engine()) {
            e->AtEndOfFrame([weak = std::weak_ptr<Core>(owner->core_)] {
                const auto core = weak.lock();
                if (core && !core->showing)
                    if (InputSystem* input = core->Input()) input->ReleasePointer(core->owner);
            });
        }
        Finish(s.video, s.unit, s.behaviour, completed);
        // Only the ad's own hold goes: a pause the player asked for meanwhile (the window
        // lost focus under the ad) stays.
        Engine* e = owner->engine();
        if (!e) return;
        if (!holdToFrameEnd) {
            e->HoldPause(this, false);
            return;
        }
        e->AtEndOfFrame([e, weak = std::weak_ptr<Core>(owner->core_)] {
            const auto core = weak.lock();
            if (core && !core->showing) e->HoldPause(core.get(), false);
        });
    }
};
