#pragma once
// The path of the best lap, for the ghost car: the player car's pose at every physics step
// of the lap, timed from the moment it crossed the line. Kept in the profile folder next
// to the best laps, one file per track and car ("ghost-Pist1-Araba1.json"), written whole
// through a temporary file; a damaged one is logged and ignored.

#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/math/Math.h"

struct HayaletPoz {
    float t = 0.0f;  ///< s since the lap began
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
};

using HayaletIzi = std::vector<HayaletPoz>;

/// The ghost file of a track and car in the folder of `bestLapFile` (empty when that is).
std::string HayaletDosyasi(const std::string& bestLapFile, const std::string& track,
                           const std::string& car);
Result<void> HayaletYaz(const std::string& path, const HayaletIzi& path_);
/// The path in the file; empty when there is none or it is damaged (logged).
HayaletIzi HayaletOku(const std::string& path);
/// The pose at `t` s into the lap, between the two samples around it.
HayaletPoz HayaletAt(const HayaletIzi& path, float t);
