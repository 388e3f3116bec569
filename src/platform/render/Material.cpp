/*
 * Reads a material from JSON and writes it back in full. Reading starts from the defaults, hands
 * each key's value to the codec of that field's type and stops at the first error. An empty string
 * returned means success.
 */
#include "platform/render/Material.h"

#include <nlohmann/json.hpp>

std::string FieldCodec<Material>::Read(const Json& j, Material& out, LoadContext& ctx) {
    // Drops what `out` held, so absent keys get the defaults; a failed read does not keep the old
    // material.
    out = Material{};
    if (j.is_string()) {
        out.name = j.get<std::string>();
        return {};
    }
    if (!j.is_object()) return "expected a material {\"name\": ..., \"color\": [r, g, b, a]}";
    for (const auto& [key, value] : j.items()) {
        std::string err;
        if (key == "name")
            err = FieldCodec<std::string>::Read(value, out.name, ctx);
        else if (key == "color")
            err = FieldCodec<Color>::Read(value, out.color, ctx);
        else if (key == "texture")
            err = FieldCodec<std::string>::Read(value, out.texture, ctx);
        else if (key == "emission")
            err = FieldCodec<Color>::Read(value, out.emission, ctx);
        else if (key == "transparent")
            err = FieldCodec<bool>::Read(value, out.transparent, ctx);
        else if (key == "smoothness")
            err = FieldCodec<float>::Read(value, out.smoothness, ctx);
        else if (key == "textureScale")
            err = FieldCodec<Vec2>::Read(value, out.textureScale, ctx);
        else if (key == "doubleSided")
            err = FieldCodec<bool>::Read(value, out.doubleSided, ctx);
        else
            err = "unknown material setting \"" + key + "\"";
        // Keys read before the failing one stay stored in `out`; the prefix tells which setting a
        // nested error belongs to.
        if (!err.empty()) return key + ": " + err;
    }
    return {};
}

void FieldCodec<Material>::Write(const Material& value, Json& out) {
    out = Json::object();
    out["name"] = value.name;
    // Indexing adds the key to the object, and the codec fills that new entry in place.
    FieldCodec<Color>::Write(value.color, out["color"]);
    out["texture"] = value.texture;
    FieldCodec<Color>::Write(value.emission, out["emission"]);
    out["transparent"] = value.transparent;
    out["smoothness"] = value.smoothness;
    FieldCodec<Vec2>::Write(value.textureScale, out["textureScale"]);
    out["doubleSided"] = value.doubleSided;
}
