#pragma once
// Test figures of a car on a flat test ground, each run in a fresh engine of its own:
// 0-100 and 0-150 displayed-speed times, top speed, 100-0 braking, the lateral
// acceleration held on a skid-pad circle 50 m across and on a fast one 300 m across, a
// full-throttle, full-lock turn at a range of speeds, a handbrake turn, and the same
// figures with each chassis aid switched off. The car wears its first spoiler, as a fresh
// profile fits it; for each spoiler it carries there is the wing downforce at a shown
// 150 km/h, the fast circle and whether every full-lock turn still holds. Runs repeat
// exactly.

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Result.h"

namespace vehicle {

/// The figures of the car prefab `car` (a file in `assetsDir`/prefabs) as JSON.
Result<nlohmann::json> RunCarTest(const std::string& car, const std::string& assetsDir);

}  // namespace vehicle
