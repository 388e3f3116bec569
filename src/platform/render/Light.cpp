/*
 * Translates light types between scene JSON and the enum, and lists the fields of a light under
 * their JSON names.
 */
#include "platform/render/Light.h"

#include <nlohmann/json.hpp>

KORAVEN_COMPONENT(Light);

namespace {
// Indexed by the enum's value in both directions, so the order must follow LightType.
constexpr const char* kTypeNames[] = {"directional", "point", "spot"};
}

std::string FieldCodec<LightType>::Read(const Json& j, LightType& out, LoadContext&) {
    if (j.is_number_integer()) {
        const int v = j.get<int>();
        // Checked before the cast: 3 gives an error and leaves `out` as it was.
        if (v < 0 || v > 2) return "expected a light type 0..2";
        out = static_cast<LightType>(v);
        return {};
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (int i = 0; i < 3; ++i)
            if (s == kTypeNames[i]) {
                out = static_cast<LightType>(i);
                return {};
            }
    }
    return "expected \"directional\", \"point\" or \"spot\"";
}

void FieldCodec<LightType>::Write(const LightType& value, Json& out) {
    // A type read as 2 is written back as "spot".
    out = kTypeNames[static_cast<int>(value)];
}

void Light::Describe(TypeInfo& t) {
    t.Field("lightType", &Light::lightType);
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("range", &Light::range);
    t.Field("spotAngle", &Light::spotAngle);
    t.Field("shadows", &Light::shadows);
}
