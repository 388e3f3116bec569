#include "vehicle/Skidmarks.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Mesh.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(Skidmarks);

void Skidmarks::Describe(TypeInfo& t) {
    t.Field("maxMarks", &Skidmarks::maxMarks);
    t.Field("markWidth", &Skidmarks::markWidth);
    t.Field("groundOffset", &Skidmarks::groundOffset);
    t.Field("numMarks", &Skidmarks::numMarks);
}

namespace {
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

void Skidmarks::OnSetUp() {
    skidmarks.assign(static_cast<std::size_t>(std::max(maxMarks, 0)), MarkSection{});
    if (MeshFilter* filter = GetComponent<MeshFilter>(); filter && !filter->mesh) {
        filter->mesh = std::make_shared<Mesh>();
        filter->mesh->name = "Skidmarks";
    }
}

bool Skidmarks::InRing(int index) const {
    return index >= 0 && index < numMarks && index > numMarks - maxMarks;
}

int Skidmarks::AddSkidMark(const Vec3& pos, const Vec3& normal, float intensity, int lastIndex) {
    intensity = std::min(intensity, 1.0f);
    // NaN fails this test too: a broken contact ends the wheel's chain.
    if (!(intensity >= 0.0f)) return -1;
    if (!Finite(pos) || !Finite(normal)) return -1;
    if (maxMarks <= 0 || skidmarks.size() != static_cast<std::size_t>(maxMarks)) return -1;

    const int slot = numMarks % maxMarks;
    MarkSection& curr = skidmarks[static_cast<std::size_t>(slot)];
    ++addedSinceBuild_;
    MarkWritten(slot);
    curr.pos = pos + normal * groundOffset;
    curr.normal = normal;
    curr.intensity = intensity;
    curr.lastIndex = lastIndex;

    // A predecessor that has been overwritten is not drawn, and its slot may be this
    // very section: its edges would be nonsense, so they are only taken from a live one.
    if (lastIndex != -1 && InRing(lastIndex)) {
        MarkSection& last = skidmarks[static_cast<std::size_t>(lastIndex % maxMarks)];
        const Vec3 dir = curr.pos - last.pos;
        Vec3 side = math::Cross(dir, normal);
        const float length = math::Length(side);
        if (length > 1e-6f)
            side /= length;
        else
            // A wheel spinning on the spot: keep the chain's last direction.
            side = Vec3(last.tangent.x, last.tangent.y, last.tangent.z);
        curr.posl = curr.pos + side * (markWidth * 0.5f);
        curr.posr = curr.pos - side * (markWidth * 0.5f);
        curr.tangent = Vec4(side, 1.0f);
        if (last.lastIndex == -1) {
            MarkWritten(lastIndex % maxMarks);
            last.tangent = curr.tangent;
            last.posl = curr.posl;
            last.posr = curr.posr;
        }
    }
    return numMarks++;
}

void Skidmarks::OnFrame() {
    // The mesh follows the sections only: a frame in which no wheel left a mark keeps it
    // (and the renderer keeps its buffers).
    const MeshFilter* filter = GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->mesh.get() : nullptr;
    if (mesh && mesh == builtMesh_ && numMarks == builtMarks_ && maxMarks == builtMax_) return;
    Rebuild();
    builtMesh_ = mesh;
    builtMarks_ = numMarks;
    builtMax_ = maxMarks;
}

void Skidmarks::MarkWritten(int slot) {
    if (writtenIn_.size() != skidmarks.size()) writtenIn_.assign(skidmarks.size(), 0);
    writtenIn_[static_cast<std::size_t>(slot)] = build_;
}

// The mesh object stays the same from frame to frame: the renderer sees its version
// change and re-uploads the arrays into the buffers it already holds. Quads are kept in slot
// order. A quad whose two sections were not written since the last build is the same as
// before, only perhaps at another place (quads ahead of it came or went): it is moved there,
// or left where it is, and only the quads of new sections are made afresh. A ring changed
// any other way (its size, its count, its mesh) is built afresh.
void Skidmarks::Rebuild() {
    MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) return;
    Mesh& mesh = *filter->mesh;
    const int added = addedSinceBuild_;
    addedSinceBuild_ = 0;
    drawn_ = 0;
    const std::uint32_t build = build_++;
    if (maxMarks <= 0 || skidmarks.size() != static_cast<std::size_t>(maxMarks)) {
        mesh.Clear();
        quadSlots_.clear();
        return;
    }
    const std::size_t kept = quadSlots_.size();
    const bool follows = &mesh == builtMesh_ && maxMarks == builtMax_ &&
                         numMarks == builtMarks_ + added && mesh.vertices.size() == 4 * kept &&
                         mesh.indices.size() == 6 * kept &&
                         writtenIn_.size() == static_cast<std::size_t>(maxMarks);
    const auto untouched = [&](int slot) {
        return writtenIn_[static_cast<std::size_t>(slot)] != build;
    };

    // The quads now, and for each the place it had in the last build (-1: made afresh).
    const int slots = std::min(numMarks, maxMarks);
    std::vector<int>& quads = nextSlots_;
    std::vector<std::ptrdiff_t>& from = movedFrom_;
    quads.clear();
    from.clear();
    std::size_t k = 0;
    for (int i = 0; i < slots; ++i) {
        const int last = skidmarks[static_cast<std::size_t>(i)].lastIndex;
        if (last == -1 || last <= numMarks - maxMarks) continue;
        quads.push_back(i);
        std::ptrdiff_t was = -1;
        if (follows) {
            while (k < kept && quadSlots_[k] < i) ++k;
            if (k < kept && quadSlots_[k] == i && untouched(i) && untouched(last % maxMarks))
                was = static_cast<std::ptrdiff_t>(k);
        }
        from.push_back(was);
    }

    mesh.subMeshes.clear();
    mesh.MarkChanged();
    const std::size_t n = quads.size();
    const auto move = [&mesh](std::size_t to, std::size_t at) {
        for (std::size_t v = 0; v < 4; ++v) {
            mesh.vertices[4 * to + v] = mesh.vertices[4 * at + v];
            mesh.normals[4 * to + v] = mesh.normals[4 * at + v];
            mesh.tangents[4 * to + v] = mesh.tangents[4 * at + v];
            mesh.colors[4 * to + v] = mesh.colors[4 * at + v];
        }
    };
    // Places and old places both rise through the list, so quads moving towards the front
    // go first, front to back, then those moving back, back to front: none is overwritten
    // before it moved. The arrays shrink only after the moves and grow before them.
    const std::size_t larger = std::max(n, kept);
    mesh.vertices.resize(4 * larger);
    mesh.normals.resize(4 * larger);
    mesh.tangents.resize(4 * larger);
    mesh.colors.resize(4 * larger);
    for (std::size_t j = 0; j < n; ++j)
        if (from[j] > static_cast<std::ptrdiff_t>(j)) move(j, static_cast<std::size_t>(from[j]));
    for (std::size_t j = n; j-- > 0;)
        if (from[j] >= 0 && from[j] < static_cast<std::ptrdiff_t>(j))
            move(j, static_cast<std::size_t>(from[j]));
    for (std::size_t j = 0; j < n; ++j)
        if (from[j] < 0) WriteQuad(mesh, j, skidmarks[static_cast<std::size_t>(quads[j])]);
    mesh.vertices.resize(4 * n);
    mesh.normals.resize(4 * n);
    mesh.tangents.resize(4 * n);
    mesh.colors.resize(4 * n);

    // Texture corners and indices depend on a quad's place only.
    const std::size_t placed = follows ? std::min(kept, n) : 0;
    mesh.uv.resize(4 * n);
    mesh.indices.resize(6 * n);
    for (std::size_t j = placed; j < n; ++j) {
        const std::size_t b = 4 * j;
        mesh.uv[b] = Vec2(0, 0);
        mesh.uv[b + 1] = Vec2(1, 0);
        mesh.uv[b + 2] = Vec2(0, 1);
        mesh.uv[b + 3] = Vec2(1, 1);
        const auto t = static_cast<std::uint32_t>(b);
        const std::size_t f = 6 * j;
        mesh.indices[f] = t;
        mesh.indices[f + 1] = t + 2;
        mesh.indices[f + 2] = t + 1;
        mesh.indices[f + 3] = t + 2;
        mesh.indices[f + 4] = t + 3;
        mesh.indices[f + 5] = t + 1;
    }
    std::swap(quadSlots_, nextSlots_);
    drawn_ = static_cast<int>(n);
    mesh.MarkChanged();
}

void Skidmarks::WriteQuad(Mesh& mesh, std::size_t quad, const MarkSection& curr) const {
    const MarkSection& last = skidmarks[static_cast<std::size_t>(curr.lastIndex % maxMarks)];
    const std::size_t b = 4 * quad;
    mesh.vertices[b] = last.posl;
    mesh.vertices[b + 1] = last.posr;
    mesh.vertices[b + 2] = curr.posl;
    mesh.vertices[b + 3] = curr.posr;
    mesh.normals[b] = mesh.normals[b + 1] = last.normal;
    mesh.normals[b + 2] = mesh.normals[b + 3] = curr.normal;
    mesh.tangents[b] = mesh.tangents[b + 1] = last.tangent;
    mesh.tangents[b + 2] = mesh.tangents[b + 3] = curr.tangent;
    mesh.colors[b] = mesh.colors[b + 1] = Color{0, 0, 0, last.intensity};
    mesh.colors[b + 2] = mesh.colors[b + 3] = Color{0, 0, 0, curr.intensity};
}
