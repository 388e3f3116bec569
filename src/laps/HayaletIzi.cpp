/*
 * Saves and loads the timed poses of a lap, and works out the pose at a given moment between them.
 * HayaletDosyasi names the file, HayaletYaz stores each pose as a row of eight numbers, and
 * HayaletOku checks every row before returning the path. HayaletAt relies on the time order that
 * HayaletOku enforces.
 */
#include "laps/HayaletIzi.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {
constexpr int kFormat = 1;

/// A file-name part made of letters, digits, '-' and '_' only.
std::string Safe(const std::string& name) {
    // Replacing the other characters keeps path separators out of the file name; "Araba 1" becomes
    // "Araba_1".
    std::string out = name;
    // The cast is needed because std::isalnum is undefined for negative char values.
    for (char& c : out)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
    return out;
}

double Rounded(float v, double step) {
    // With a step of 0.001, 12.3456 becomes 12346 steps and so 12.346.
    return std::round(static_cast<double>(v) / step) * step;
}
}  // namespace

std::string HayaletDosyasi(const std::string& bestLapFile, const std::string& track,
                           const std::string& car) {
    if (bestLapFile.empty()) return {};
    return (fs::path(bestLapFile).parent_path() /
            ("ghost-" + Safe(track) + "-" + Safe(car) + ".json"))
        .string();
}

Result<void> HayaletYaz(const std::string& path, const HayaletIzi& poses) {
    // Millimetres and a ten-thousandth of a quaternion are finer than the eye can tell.
    Json samples = Json::array();
    // The order is time, position x y z, then rotation w x y z; HayaletOku reads by index, so both
    // must change together, along with kFormat.
    for (const HayaletPoz& p : poses)
        samples.push_back({Rounded(p.t, 1e-4), Rounded(p.position.x, 1e-3),
                           Rounded(p.position.y, 1e-3), Rounded(p.position.z, 1e-3),
                           Rounded(p.rotation.w, 1e-4), Rounded(p.rotation.x, 1e-4),
                           Rounded(p.rotation.y, 1e-4), Rounded(p.rotation.z, 1e-4)});
    const std::string temporary = path + ".tmp";
    {
        // Closed at the end of this block, before the rename puts the finished file in place.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << Json{{"format", kFormat}, {"poses", samples}}.dump() << '\n';
        out.flush();
        if (!out) return Error{temporary + ": cannot write the ghost's lap"};
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return Error{path + ": cannot save the ghost's lap"};
    }
    return {};
}

HayaletIzi HayaletOku(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const Json j = Json::parse(text.str(), nullptr, false);
    auto damaged = [&] {
        Log::Line(path + ": not a ghost lap; the ghost car stays away");
        return HayaletIzi{};
    };
    // Malformed text also ends here, since a discarded parse result is not an object.
    if (!j.is_object() || !j.contains("format") || j["format"] != kFormat || !j.contains("poses") ||
        !j["poses"].is_array())
        return damaged();
    HayaletIzi poses;
    for (const Json& s : j["poses"]) {
        if (!s.is_array() || s.size() != 8) return damaged();
        float v[8];
        for (std::size_t i = 0; i < 8; ++i) {
            // The bound also keeps out numbers too large for the float they are stored in, such as
            // 1e300.
            if (!s[i].is_number() || !(std::fabs(s[i].get<double>()) <= 1.0e7)) return damaged();
            v[i] = s[i].get<float>();
        }
        // Equal times pass, but a step back would break the binary search in HayaletAt.
        if (!poses.empty() && v[0] < poses.back().t) return damaged();
        const Quat rotation{v[4], v[5], v[6], v[7]};
        // A quaternion near zero length has no usable direction to normalise; the small errors
        // from rounding pass and are corrected below.
        if (glm::length(rotation) < 0.5f) return damaged();
        poses.push_back({v[0], {v[1], v[2], v[3]}, glm::normalize(rotation)});
    }
    return poses;
}

HayaletPoz HayaletAt(const HayaletIzi& poses, float t) {
    if (poses.empty()) return {};
    if (t <= poses.front().t) return poses.front();
    if (t >= poses.back().t) return poses.back();
    // The two returns above leave t strictly inside the path, so the result is neither begin nor
    // end and has a sample before it.
    const auto after = std::upper_bound(poses.begin(), poses.end(), t,
                                        [](float time, const HayaletPoz& p) { return time < p.t; });
    const HayaletPoz& b = *after;
    const HayaletPoz& a = *(after - 1);
    const float span = b.t - a.t;
    // Samples at 1.00 and 1.02 s with t = 1.005 give f = 0.25, a quarter of the way from a to b.
    const float f = span > 0.0f ? (t - a.t) / span : 1.0f;
    return {t, math::Lerp(a.position, b.position, f), math::Slerp(a.rotation, b.rotation, f)};
}
