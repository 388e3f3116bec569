// The skid-mark ring: sections chained by index, the quads drawn from them, the ring
// wrapping over its oldest sections, and the car's wheels marking the ground in a slide.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Mesh.h"
#include "platform/core/MeshFilter.h"
#include "platform/input/InputSystem.h"
#include "support/CarFixture.h"
#include "support/SceneFixture.h"
#include "vehicle/Skidmarks.h"

namespace {

constexpr Vec3 kUp{0, 1, 0};

struct Marks : SceneFixture {
    Skidmarks* marks = nullptr;
    MeshFilter* filter = nullptr;

    explicit Marks(int maxMarks = 1024) {
        scene().BeginBuild();
        GameObject* go = Make("Izler");
        filter = Add<MeshFilter>(go);
        marks = go->AddComponent<Skidmarks>();
        marks->maxMarks = maxMarks;
        scene().EndBuild();
    }
    const Mesh& mesh() const { return *filter->mesh; }
    /// Adds a straight chain of `count` sections along +z from z0, one per 0.5 m.
    int Chain(int count, float z0 = 0.0f, float intensity = 0.8f) {
        int last = -1;
        for (int i = 0; i < count; ++i)
            last = marks->AddSkidMark(Vec3(0, 0, z0 + 0.5f * i), kUp, intensity, last);
        return last;
    }
    bool AllFinite() const {
        for (const Vec3& v : mesh().vertices)
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
        return true;
    }
};

}  // namespace

TEST(Skidmarks, IntensityIsCappedAndANegativeOneAddsNothing) {
    struct Row {
        float given;
        int index;
        float stored;
    };
    Marks m;
    const Row rows[] = {{1.7f, 0, 1.0f}, {0.0f, 1, 0.0f}, {-0.01f, -1, 0.0f}, {0.4f, 2, 0.4f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.given);
        const int index = m.marks->AddSkidMark(Vec3(0, 0, 1), kUp, r.given, -1);
        EXPECT_EQ(index, r.index);
        if (index >= 0) {
            EXPECT_FLOAT_EQ(m.marks->skidmarks[index].intensity, r.stored);
        }
    }
    EXPECT_EQ(m.marks->numMarks, 3);
}

TEST(Skidmarks, AChainDrawsQuadsFromItsThirdSectionOnward) {
    Marks m;
    m.Chain(2);
    m.Step();
    // The first quad joins the chain's start to the second section; the start was given
    // the second section's edges, so the quad has no length.
    ASSERT_EQ(m.mesh().vertices.size(), 4u);
    EXPECT_EQ(m.mesh().vertices[0], m.mesh().vertices[2]);
    EXPECT_EQ(m.mesh().vertices[1], m.mesh().vertices[3]);

    m.marks->AddSkidMark(Vec3(0, 0, 1.0f), kUp, 0.8f, 1);
    m.Step();
    ASSERT_EQ(m.mesh().vertices.size(), 8u);
    ASSERT_EQ(m.mesh().indices.size(), 12u);
    const Vec3* v = &m.mesh().vertices[4];
    // Lifted off the road, markWidth wide, running from the second section to the third.
    EXPECT_NEAR(v[0].y, 0.02f, 1e-6f);
    EXPECT_NEAR(math::Length(v[0] - v[1]), 0.275f, 1e-5f);
    EXPECT_NEAR(v[2].z - v[0].z, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(m.mesh().colors[4].a, 0.8f);
    EXPECT_EQ(m.mesh().colors[4].r, 0.0f);
    // Both triangles face up, so the road's light falls on them the same way.
    const auto& ix = m.mesh().indices;
    for (int t = 6; t < 12; t += 3) {
        const Vec3& a = m.mesh().vertices[ix[t]];
        const Vec3 n =
            math::Cross(m.mesh().vertices[ix[t + 1]] - a, m.mesh().vertices[ix[t + 2]] - a);
        EXPECT_GT(n.y, 0.0f) << "triangle " << t / 3;
    }
}

TEST(Skidmarks, ABrokenChainLeavesAGapAndNoQuadAcrossIt) {
    Marks m;
    m.Chain(4, 0.0f);
    m.Chain(4, 10.0f);  // the wheel lifted and landed 10 m on
    m.Step();
    EXPECT_EQ(m.marks->drawnSections(), 6);
    for (std::size_t q = 0; q < m.mesh().vertices.size(); q += 4)
        EXPECT_LT(std::fabs(m.mesh().vertices[q + 2].z - m.mesh().vertices[q].z), 0.51f);
}

TEST(Skidmarks, TheRingWrapsOverItsOldestSections) {
    Marks m(8);
    m.Chain(8);
    m.Step();
    // A quad needs its earlier section newer than the oldest slot of a full ring, so a
    // full ring of one chain draws one quad fewer than its joints.
    EXPECT_EQ(m.marks->drawnSections(), 6);
    // The ninth section goes to slot 0; the quads starting at the sections of 0 and 0.5 m
    // are gone, and the new section joins its predecessor in slot 7.
    const int index = m.marks->AddSkidMark(Vec3(0, 0, 4.0f), kUp, 0.8f, 7);
    EXPECT_EQ(index, 8);
    EXPECT_EQ(m.marks->skidmarks[0].pos.z, 4.0f);
    m.Step();
    EXPECT_EQ(m.marks->drawnSections(), 6);
    float oldest = 1e9f;
    for (const Vec3& v : m.mesh().vertices) oldest = std::min(oldest, v.z);
    EXPECT_NEAR(oldest, 1.0f, 1e-5f);  // the sections at 0 and 0.5 m are gone

    // A long run keeps at most the ring's worth of quads.
    m.Chain(50, 20.0f);
    m.Step();
    EXPECT_EQ(m.marks->drawnSections(), 6);
    EXPECT_TRUE(m.AllFinite());
}

// The mesh is brought up to date frame by frame, keeping the quads of sections not written
// since; after every frame it must equal a mesh built at once from the same sections. Three
// wheels leave none to three sections a frame, lift now and then and wrap a small ring many
// times, so live sections are overwritten, quads come and go ahead of others and move.
TEST(Skidmarks, AMeshKeptUpToDateEqualsOneBuiltAtOnce) {
    struct Call {
        Vec3 pos;
        float intensity;
        int wheel;
        bool lifted;
    };
    Marks kept(16);
    std::vector<Call> calls;
    int chains[3] = {-1, -1, -1};
    for (int frame = 0; frame < 80; ++frame) {
        for (int wheel = 0; wheel < 3; ++wheel)
            for (int s = 0; s < (frame * (wheel + 1) + wheel) % 4; ++s) {
                const bool lifted = s == 0 && (frame * 7 + wheel) % 11 == 0;
                if (lifted) chains[wheel] = -1;
                const Vec3 pos(float(wheel), 0.0f, 0.5f * float(frame) + 0.1f * float(s));
                const float intensity = 0.3f + 0.1f * float((frame + wheel + s) % 5);
                chains[wheel] = kept.marks->AddSkidMark(pos, kUp, intensity, chains[wheel]);
                calls.push_back({pos, intensity, wheel, lifted});
            }
        kept.Step();

        Marks fresh(16);
        int freshChains[3] = {-1, -1, -1};
        for (const Call& call : calls) {
            int& chain = freshChains[call.wheel];
            if (call.lifted) chain = -1;
            chain = fresh.marks->AddSkidMark(call.pos, kUp, call.intensity, chain);
        }
        fresh.Step();

        SCOPED_TRACE(frame);
        const Mesh& a = kept.mesh();
        const Mesh& b = fresh.mesh();
        EXPECT_EQ(kept.marks->drawnSections(), fresh.marks->drawnSections());
        EXPECT_EQ(a.vertices, b.vertices);
        EXPECT_EQ(a.normals, b.normals);
        EXPECT_EQ(a.tangents, b.tangents);
        EXPECT_EQ(a.uv, b.uv);
        EXPECT_EQ(a.indices, b.indices);
        ASSERT_EQ(a.colors.size(), b.colors.size());
        for (std::size_t i = 0; i < a.colors.size(); ++i) EXPECT_EQ(a.colors[i].a, b.colors[i].a);
    }
}

TEST(Skidmarks, TinyRingsAndBrokenContactsStayHarmless) {
    for (int size : {0, 1}) {
        SCOPED_TRACE(size);
        Marks m(size);
        m.Chain(5);
        m.Step();
        EXPECT_EQ(m.marks->drawnSections(), 0);
        EXPECT_TRUE(m.mesh().vertices.empty());
        EXPECT_TRUE(m.AllFinite());
    }
    Marks m;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int start = m.marks->AddSkidMark(Vec3(0), kUp, 0.5f, -1);
    EXPECT_EQ(m.marks->AddSkidMark(Vec3(nan, 0, 1), kUp, 0.5f, start), -1);
    EXPECT_EQ(m.marks->AddSkidMark(Vec3(0, 0, 1), Vec3(0, nan, 0), 0.5f, start), -1);
    EXPECT_EQ(m.marks->AddSkidMark(Vec3(0, 0, 1), kUp, nan, start), -1);
    // The same point twice (a wheel spinning on the spot) gives no NaN edges either.
    const int second = m.marks->AddSkidMark(Vec3(0, 0, 1), kUp, 0.5f, start);
    m.marks->AddSkidMark(Vec3(0, 0, 1), kUp, 0.5f, second);
    m.Step();
    EXPECT_EQ(m.marks->drawnSections(), 2);
    EXPECT_TRUE(m.AllFinite());
}

TEST(Skidmarks, NoSectionsClearsTheMesh) {
    Marks m;
    m.Chain(5);
    m.Step();
    ASSERT_FALSE(m.mesh().vertices.empty());
    const auto version = m.mesh().version;
    m.marks->numMarks = 0;
    m.Step();
    EXPECT_TRUE(m.mesh().vertices.empty());
    EXPECT_TRUE(m.mesh().indices.empty());
    EXPECT_GT(m.mesh().version, version);
}

TEST(Skidmarks, TheMeshChangesOnlyInFramesThatBroughtNewSections) {
    Marks m;
    const int end = m.Chain(5);
    m.Step();
    const auto version = m.mesh().version;
    const std::size_t quads = m.mesh().indices.size() / 6;
    m.Step(3);  // no wheel slides: the renderer keeps what it has
    EXPECT_EQ(m.mesh().version, version);
    EXPECT_EQ(m.mesh().indices.size() / 6, quads);
    m.marks->AddSkidMark(Vec3(0, 0, 9), kUp, 0.5f, end);
    m.Step();
    EXPECT_GT(m.mesh().version, version);
    EXPECT_EQ(m.mesh().indices.size() / 6, quads + 1);
    EXPECT_EQ(m.marks->drawnSections(), static_cast<int>(quads) + 1);
}

TEST(Skidmarks, AHandbrakeSlideLeavesChainedMarksBehindTheRearWheels) {
    struct Slide : CarFixture {
        InputSystem input;
        explicit Slide(const Options& o) : CarFixture(o) { engine.AddSystem(input); }
        ~Slide() { engine.RemoveSystem(input); }
    };
    const nlohmann::json builder = {
        {"name", "Izler"}, {"components", {{{"type", "MeshFilter"}}, {{"type", "Skidmarks"}}}}};
    Slide d({.objects = {builder}});
    auto* marks = d.scene().Find("Izler")->GetComponent<Skidmarks>();
    d.Simulate(0.5f);
    EXPECT_EQ(marks->numMarks, 0) << "a car at rest leaves no marks";
    d.body->SetVelocity(d.car->transform().forward() * 25.0f);
    d.Step();
    d.input.SetKey(KeyCode::Space, true);
    d.Simulate(1.0f);
    ASSERT_GT(marks->numMarks, 40);
    EXPECT_GT(marks->drawnSections(), 30);
    // Every drawn quad lies on the road, just above it, and joins two nearby sections.
    int chained = 0;
    for (int i = 0; i < std::min(marks->numMarks, marks->maxMarks); ++i) {
        const Skidmarks::MarkSection& s = marks->skidmarks[i];
        EXPECT_NEAR(s.pos.y, 0.02f, 1e-3f);
        if (s.lastIndex < 0) continue;
        ++chained;
        const Skidmarks::MarkSection& last = marks->skidmarks[s.lastIndex % marks->maxMarks];
        EXPECT_LT(math::Length(s.pos - last.pos), 1.0f);
    }
    EXPECT_GT(chained, 30);
}
