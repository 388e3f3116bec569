#pragma once
// A light source. Enabling or disabling the component switches the light on or off.
// The renderer uses the first enabled directional light (with a shadow map when
// `shadows` is set) and a handful of point and spot lights nearest to the camera.

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"

enum class LightType { Directional, Point, Spot };

/// "directional", "point" or "spot" (a whole number 0..2 is accepted too).
template <>
struct FieldCodec<LightType> {
    static std::string Read(const Json& j, LightType& out, LoadContext& ctx);
    static void Write(const LightType& value, Json& out);
};

class Light final : public Component {
public:
    /// Named lightType because "type" in a scene file names the component.
    LightType lightType = LightType::Point;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;      ///< m, point and spot lights fade to nothing at this distance
    float spotAngle = 30.0f;  ///< degrees, full opening angle of a spot cone
    bool shadows = false;     ///< directional light only: casts the shadow map

    static void Describe(TypeInfo& t);
};
