#pragma once
// The connectivity check and the timed interstitial of a scene. From scene start the
// check address (a setting) is fetched at once and then every 5 s of game time; while a
// fetch fails the no-connection object is shown, and the first fetch that succeeds hides
// it again. Checks are not queued behind each other: one that takes longer than 5 s
// overlaps the next, and results apply in the order the fetches finish. Every 240 s of
// game time the exit interstitial is shown if it has loaded and a fresh one is requested.

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdService.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class InternetBaglantiKontrol final : public Component {
public:
    std::shared_ptr<InterstitialAd> interstitial;  ///< the timed interstitial (exit unit)
    bool IsInternet = false;                       ///< the last finished check reached the address
    Ref<GameObject> BaglantiOlmadigindaAcilacakNesne;  ///< shown while there is no connection

    /// A new handle for the exit unit, requested at once.
    void RequestInterstitial();
    /// Starts one connectivity check whose result goes to IsInternet.
    void hai();
    /// Fetches the check address and calls `action` with true (reached) or false.
    Routine checkInternetConnection(std::function<void(bool)> action);
    /// Waits 240 s, offers the interstitial, requests the next and starts over.
    Routine SureliGecisReklam();

    static constexpr float kCheckPeriod = 5.0f;           ///< s of game time between checks
    static constexpr float kInterstitialPeriod = 240.0f;  ///< s of game time between offers

    static void Describe(TypeInfo& t);
    void OnStart() override;

private:
    std::string lastError_;  ///< the cause last written to the log, until a check succeeds
};
