#pragma once
// A component field that holds a template: {"prefab": "smoke"} in a scene file, a
// Prefab in code (Scene::Instantiate builds a copy). Include this header in the .cpp
// of a component that describes a Prefab field.

#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"

template <>
struct FieldCodec<Prefab> {
    static std::string Read(const Json& j, Prefab& out, LoadContext& ctx) {
        out = Prefab();
        if (json_view::IsNull(j)) return {};
        const Json* name = json_view::Member(j, "prefab");
        if (!name || !json_view::IsString(*name))
            return "expected a template {\"prefab\": \"name\"}";
        return ctx.LoadPrefab(json_view::String(*name), out);
    }
    static void Write(const Prefab& value, Json& out) {
        if (value) {
            json_view::SetString(out, value.name());
        } else {
            json_view::SetNull(out);
        }
    }
};
