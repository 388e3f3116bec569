#pragma once
// The game's settings file (config/settings.json, or --config FILE): which ad provider
// fills ads and the unit identifiers it uses, and the address of the connectivity check.
// Every member may be left out of the file and keeps its default.
//
//     {"ads": {"provider": "none",
//              "units": {"returnInterstitial": "…", "exitInterstitial": "…",
//                        "rewardedVideo": "…", "banner": "…"}},
//      "connectivityCheckUrl": "http://…"}

#include <string>

#include "platform/core/Result.h"

struct GameSettings {
    /// "none" (handles never load) or "filled" (every request fills at once; for tests).
    std::string adProvider = "none";
    std::string returnInterstitialUnit = "koraven-return-interstitial";
    std::string exitInterstitialUnit = "koraven-exit-interstitial";
    std::string rewardedVideoUnit = "koraven-rewarded-video";
    std::string bannerUnit = "koraven-banner";
    std::string connectivityCheckUrl = "http://connectivitycheck.gstatic.com/generate_204";
};

/// Reads the settings file. A file that does not exist gives the defaults unless
/// `mustExist`; one that cannot be parsed, or holds a value of the wrong kind, is an
/// error naming the file and the place.
Result<GameSettings> ReadGameSettings(const std::string& path, bool mustExist);
