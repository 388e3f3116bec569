#pragma once
// Test figures of a car on a flat test ground, each run in a fresh engine of its own:
// 0-100 and 0-150 displayed-speed times, top speed, 100-0 braking, the lateral
// acceleration held on a skid-pad circle, a full-throttle, full-lock turn at a range of
// speeds, and the same figures with each chassis aid switched off. Runs repeat exactly.

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Result.h"

namespace vehicle {

/// The figures of the car prefab `car` (a file in `assetsDir`/prefabs) as JSON.
Result<nlohmann::json> RunCarTest(const std::string& car, const std::string& assetsDir);

}  // namespace vehicle
