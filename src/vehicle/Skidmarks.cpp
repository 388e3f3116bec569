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
    lowestWrittenSlot_ = addedSinceBuild_++ == 0 ? slot : std::min(lowestWrittenSlot_, slot);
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
            lowestWrittenSlot_ = std::min(lowestWrittenSlot_, lastIndex % maxMarks);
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

// The mesh object stays the same from frame to frame: the renderer sees its version
// change and re-uploads the arrays into the buffers it already holds. Quads are kept in slot
// order, so those ahead of the first slot written or expired since the last build keep their
// place and their contents and only the rest are written again; a ring changed any other way
// (its size, its count, its mesh) is built afresh.
void Skidmarks::Rebuild() {
    MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) return;
    Mesh& mesh = *filter->mesh;
    const int added = addedSinceBuild_;
    addedSinceBuild_ = 0;
    drawn_ = 0;
    if (maxMarks <= 0 || skidmarks.size() != static_cast<std::size_t>(maxMarks)) {
        mesh.Clear();
        quadSlots_.clear();
        return;
    }
    const std::size_t kept = quadSlots_.size();
    const bool follows = &mesh == builtMesh_ && maxMarks == builtMax_ &&
                         numMarks == builtMarks_ + added && mesh.vertices.size() == 4 * kept &&
                         mesh.indices.size() == 6 * kept;
    const int firstWritten = follows && added > 0 ? lowestWrittenSlot_ : 0;
    std::size_t same = follows ? kept : 0;  // leading quads that stay as they are

    const int slots = std::min(numMarks, maxMarks);
    std::vector<int> quads;
    quads.reserve(static_cast<std::size_t>(slots));
    for (int i = 0; i < slots; ++i) {
        const int last = skidmarks[static_cast<std::size_t>(i)].lastIndex;
        if (last == -1 || last <= numMarks - maxMarks) continue;
        const std::size_t q = quads.size();
        // A quad is made from its own section and the one before: either may have changed.
        if (q < same &&
            (quadSlots_[q] != i || i >= firstWritten || last % maxMarks >= firstWritten))
            same = q;
        quads.push_back(i);
    }
    same = std::min(same, quads.size());

    mesh.subMeshes.clear();
    mesh.MarkChanged();
    const std::size_t n = quads.size();
    mesh.vertices.resize(4 * n);
    mesh.normals.resize(4 * n);
    mesh.tangents.resize(4 * n);
    mesh.colors.resize(4 * n);
    mesh.uv.resize(4 * n);
    mesh.indices.resize(6 * n);
    for (std::size_t j = same; j < n; ++j)
        WriteQuad(mesh, j, skidmarks[static_cast<std::size_t>(quads[j])]);
    // A quad's indices depend on its place only.
    for (std::size_t j = std::min(kept, same); j < n; ++j) {
        const auto t = static_cast<std::uint32_t>(4 * j);
        const std::size_t f = 6 * j;
        mesh.indices[f] = t;
        mesh.indices[f + 1] = t + 2;
        mesh.indices[f + 2] = t + 1;
        mesh.indices[f + 3] = t + 2;
        mesh.indices[f + 4] = t + 3;
        mesh.indices[f + 5] = t + 1;
    }
    quadSlots_ = std::move(quads);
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
    mesh.uv[b] = Vec2(0, 0);
    mesh.uv[b + 1] = Vec2(1, 0);
    mesh.uv[b + 2] = Vec2(0, 1);
    mesh.uv[b + 3] = Vec2(1, 1);
}
