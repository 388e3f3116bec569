#pragma once
// What a surface looks like: a colour, an optional texture generated in code, a glow
// and how shiny it is. Renderers hold an ordered list of these, one per sub-mesh.

#include <string>

#include "platform/core/TypeInfo.h"
#include "platform/math/Color.h"

struct Material {
    std::string name;
    Color color = Color::White();  ///< multiplied with the texture and the vertex colours
    /// Generated texture: "asphalt", "kerb", "grass", "concrete", "checker"; empty: none.
    std::string texture;
    Color emission = Color::Black();  ///< added light, unaffected by lighting (lamps glow)
    /// Blended over what is behind it; drawn after every opaque surface, back to front.
    bool transparent = false;
    float smoothness = 0.3f;        ///< 0 matte .. 1 glossy highlight
    Vec2 textureScale{1.0f, 1.0f};  ///< texture repeats per unit of the mesh's uv
    /// Drawn from both sides (flat strips whose winding is not known, such as skid marks).
    bool doubleSided = false;

    /// Whether the renderer blends it: marked transparent or faded below full alpha.
    bool blended() const { return transparent || color.a < 0.999f; }
};

/// {"name": "Kaporta", "color": [1, 0, 0, 1], "texture": "", "emission": [0, 0, 0, 1],
///  "transparent": false, "smoothness": 0.3, "textureScale": [1, 1], "doubleSided": false}
/// A bare string is a material of that name with the defaults.
template <>
struct FieldCodec<Material> {
    static std::string Read(const Json& j, Material& out, LoadContext& ctx);
    static void Write(const Material& value, Json& out);
};
