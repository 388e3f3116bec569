#include "platform/core/MeshFilter.h"

#include <map>
#include <nlohmann/json.hpp>

KORAVEN_COMPONENT(MeshFilter);

void MeshFilter::Describe(TypeInfo& t) {
    t.Field("mesh", &MeshFilter::mesh);
}

namespace {
std::map<std::string, MeshLibrary::Builder>& Builders() {
    static std::map<std::string, MeshLibrary::Builder> builders;
    return builders;
}
}  // namespace

void MeshLibrary::Register(const std::string& shape, Builder builder) {
    Builders()[shape] = std::move(builder);
}

std::string MeshLibrary::Build(const Json& description, std::shared_ptr<Mesh>& out) {
    if (!description.is_object() || !description.contains("shape") ||
        !description["shape"].is_string())
        return "expected a mesh {\"shape\": \"box\", ...}";
    const std::string shape = description["shape"].get<std::string>();
    auto it = Builders().find(shape);
    if (it == Builders().end()) {
        std::string known;
        for (const auto& [name, builder] : Builders()) known += (known.empty() ? "" : ", ") + name;
        return "unknown mesh shape \"" + shape + "\" (known: " + known + ")";
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = shape;
    std::string err = it->second(description, *mesh);
    if (!err.empty()) return err;
    // A mesh from a data file stays well inside what a static collision tree can index
    // (about two million triangles) and what a frame can draw.
    constexpr std::size_t kMaxTriangles = 1500000;
    if (mesh->indices.size() / 3 > kMaxTriangles || mesh->vertices.size() > 3 * kMaxTriangles)
        return "the " + shape + " has " + std::to_string(mesh->indices.size() / 3) +
               " triangles, more than the " + std::to_string(kMaxTriangles) + " a mesh may have";
    mesh->MarkChanged();
    out = std::move(mesh);
    return {};
}

std::string FieldCodec<std::shared_ptr<Mesh>>::Read(const Json& j, std::shared_ptr<Mesh>& out,
                                                    LoadContext&) {
    if (j.is_null()) {
        out = nullptr;
        return {};
    }
    return MeshLibrary::Build(j, out);
}

void FieldCodec<std::shared_ptr<Mesh>>::Write(const std::shared_ptr<Mesh>& value, Json& out) {
    out = value ? Json(value->name) : Json(nullptr);
}
