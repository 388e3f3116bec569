#include "platform/core/MeshFilter.h"

#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

KORAVEN_COMPONENT(MeshFilter);

void MeshFilter::Describe(TypeInfo& t) {
    t.Field("mesh", &MeshFilter::mesh);
}

namespace {
std::map<std::string, MeshLibrary::Builder>& Builders() {
    static std::map<std::string, MeshLibrary::Builder> builders;
    return builders;
}

/// Small meshes built before, by their description: a track repeats the same post, tree,
/// wheel part and kerb hundreds of times, and a copy of one built costs far less than
/// building it again. Each renderer still gets a mesh of its own to change. Large meshes
/// (a terrain, a road) are rarely repeated and are not kept.
class BuiltMeshes {
public:
    static constexpr std::size_t kMaxVertices = 4096;

    std::shared_ptr<Mesh> Find(const std::string& key) {
        const std::lock_guard lock(mutex_);
        auto it = meshes_.find(key);
        return it == meshes_.end() ? nullptr : std::make_shared<Mesh>(*it->second);
    }
    void Keep(const std::string& key, const Mesh& mesh) {
        if (mesh.vertices.size() > kMaxVertices) return;
        const std::lock_guard lock(mutex_);
        meshes_.try_emplace(key, std::make_unique<Mesh>(mesh));
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::unique_ptr<const Mesh>> meshes_;
};

BuiltMeshes& TheBuiltMeshes() {
    static BuiltMeshes built;
    return built;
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
    // A description built before is copied; only one that builds without fault is kept.
    const std::string key = description.dump();
    if (std::shared_ptr<Mesh> copy = TheBuiltMeshes().Find(key)) {
        out = std::move(copy);
        return {};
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
    TheBuiltMeshes().Keep(key, *mesh);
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
