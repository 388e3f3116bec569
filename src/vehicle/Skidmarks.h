#pragma once
// The scene's skid-mark builder: one triangle mesh holding the tyre marks of every car.
// Wheels that slip hard enough hand it one mark section per fixed step at their contact
// point and chain the sections by the index it returns. The sections live in a ring of
// `maxMarks` slots; each frame after new sections came the mesh is brought up to date with
// a quad for each chained pair whose earlier section is still in the ring (quads of sections
// not written since are kept, only moved). The vertex alpha carries the mark's
// strength; the look (a dark, blended material) is the scene's.
//
// The builder's object holds a MeshFilter and a MeshRenderer and sits at the world
// origin without rotation or scale: the vertices are world positions.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

struct Mesh;

class Skidmarks final : public Component {
public:
    /// One slot of the ring.
    struct MarkSection {
        Vec3 pos{0.0f};          ///< m, contact point lifted by groundOffset along the normal
        Vec3 normal{0.0f};       ///< ground normal
        Vec4 tangent{0.0f};      ///< the section's sideways direction and 1
        Vec3 posl{0.0f};         ///< m, left edge point
        Vec3 posr{0.0f};         ///< m, right edge point
        float intensity = 0.0f;  ///< 0..1, the vertex alpha
        int lastIndex = -1;      ///< previous section of the same chain, -1 where it starts
    };

    int maxMarks = 1024;         ///< ring size, sections kept
    float markWidth = 0.275f;    ///< m
    float groundOffset = 0.02f;  ///< m above the ground, against z-fighting
    int numMarks = 0;            ///< sections ever added; the next goes to slot numMarks % maxMarks
    std::vector<MarkSection> skidmarks;  ///< the ring, made at set-up

    /// Adds a section at `pos` on a surface with `normal`; `intensity` is clamped to at
    /// most 1 and `lastIndex` is the section it continues (-1 for a new chain). Returns
    /// the new section's index (the running count, not the slot), or -1 when nothing was
    /// added: a negative intensity, a contact that is not a finite point, or no ring.
    int AddSkidMark(const Vec3& pos, const Vec3& normal, float intensity, int lastIndex);

    /// Sections drawn by the last rebuild (each one quad).
    int drawnSections() const { return drawn_; }

    static void Describe(TypeInfo& t);
    void OnSetUp() override;
    void OnFrame() override;

private:
    /// Whether section `index` is still held by the ring (not yet overwritten).
    bool InRing(int index) const;
    void Rebuild();

    void MarkWritten(int slot);
    void WriteQuad(Mesh& mesh, std::size_t quad, const MarkSection& curr) const;

    int drawn_ = 0;
    // What the mesh was last built from.
    const Mesh* builtMesh_ = nullptr;
    int builtMarks_ = -1;
    int builtMax_ = -1;
    // The slot each quad of the mesh was built from, in mesh order; sections added since
    // then; per slot, the build during which it was last written (the next build is build_).
    std::vector<int> quadSlots_;
    int addedSinceBuild_ = 0;
    std::vector<std::uint32_t> writtenIn_;
    std::uint32_t build_ = 1;
    // Scratch of a build: the slots of the new quads and their places in the last one.
    std::vector<int> nextSlots_;
    std::vector<std::ptrdiff_t> movedFrom_;
};
