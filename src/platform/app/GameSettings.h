#pragma once
// The game's settings file (config/settings.json, or --config FILE): which ad provider
// fills ads, the unit identifiers it uses (and, for the scripted provider, how each unit
// behaves), and the connectivity check. Every member may be left out and keeps its default.
//
//     {"ads": {"provider": "house",
//              "units": {"returnInterstitial": "…", "exitInterstitial": "…",
//                        "rewardedVideo": "…", "banner": "…"}},
//      "connectivity": {"address": "http://…", "timeoutSeconds": 4}}
//
// A unit is its identifier, or an object {"id": "…", "fill": true, "latencySeconds": 0,
// "failure": "", "showSeconds": 0, "reward": true, "rewardOffMainThread": false} that the
// scripted provider follows (the other providers read only the id).

#include <map>
#include <string>
#include <vector>

#include "platform/ads/AdUnitBehaviour.h"
#include "platform/core/Result.h"

struct GameSettings {
    /// "house" (the game's own promotions), "scripted" (units behave as the file says),
    /// "none" (handles never load) or "filled" (every request fills at once).
    std::string adProvider = "house";
    std::string returnInterstitialUnit = "koraven-return-interstitial";
    std::string exitInterstitialUnit = "koraven-exit-interstitial";
    std::string rewardedVideoUnit = "koraven-rewarded-video";
    std::string bannerUnit = "koraven-banner";
    /// How the scripted provider treats each unit, by role ("banner", "returnInterstitial",
    /// "exitInterstitial", "rewardedVideo"); roles left out fill at once.
    std::map<std::string, AdUnitBehaviour> scriptedUnits;
    std::string connectivityCheckUrl = "http://connectivitycheck.gstatic.com/generate_204";
    /// s; shorter than the check's 5 s period, so a check that hangs ends before the next.
    float connectivityTimeoutSeconds = 4.0f;
    /// Things worth one log line at start-up (a file naming no units, …).
    std::vector<std::string> notes;
};

/// Reads the settings file. A file that does not exist gives the defaults unless
/// `mustExist`; one that cannot be parsed, or holds a value of the wrong kind, is an
/// error naming the file and the place.
Result<GameSettings> ReadGameSettings(const std::string& path, bool mustExist);
