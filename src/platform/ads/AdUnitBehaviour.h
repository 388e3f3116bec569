#pragma once
// How a simulated ad provider treats one ad unit (the scripted provider reads these from
// the settings file; the house provider has its own).

#include <string>

struct AdUnitBehaviour {
    bool fill = true;                  ///< a request fills (false: "no fill")
    float latencySeconds = 0;          ///< s of real time from request to fill or failure
    std::string failure;               ///< not empty: every request fails with this text
    float showSeconds = 0;             ///< s a full-screen ad stays on screen; 0 closes at once
    float closableSeconds = 0;         ///< s before the close button appears (house ads)
    bool reward = true;                ///< the video plays to its end (false: closed early)
    bool rewardOffMainThread = false;  ///< the reward is raised from another thread
};
