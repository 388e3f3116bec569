#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/render/MeshShapes.h"

namespace {

std::shared_ptr<Mesh> Build(const Json& description) {
    std::shared_ptr<Mesh> mesh;
    const std::string err = MeshLibrary::Build(description, mesh);
    EXPECT_EQ(err, "") << description.dump();
    return mesh;
}

const Json kLoop =
    Json::parse(R"([[0, 0, 0], [60, 0, 0], [80, 2, 40], [40, 1, 70], [-10, 0, 40]])");

std::vector<Vec3> LoopPoints() {
    std::vector<Vec3> pts;
    for (const Json& p : kLoop)
        pts.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
    return pts;
}

struct ShapeCase {
    const char* label;
    Json description;
};

class ShapeArrays : public ::testing::TestWithParam<ShapeCase> {};

// Every shape the scene files can name gives arrays the renderer and the mesh collider can
// use as they are: matching lengths, whole triangles, indices in range, unit normals, and
// triangles wound counter-clockwise seen from the side their normals face (the renderer
// culls the other side).
TEST_P(ShapeArrays, AreConsistent) {
    const auto mesh = Build(GetParam().description);
    ASSERT_TRUE(mesh);
    const Mesh& m = *mesh;
    ASSERT_FALSE(m.vertices.empty());
    EXPECT_EQ(m.normals.size(), m.vertices.size());
    EXPECT_EQ(m.uv.size(), m.vertices.size());
    EXPECT_EQ(m.tangents.size(), m.vertices.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    for (const Vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    for (const Vec4& t : m.tangents) ASSERT_NEAR(glm::length(Vec3(t)), 1.0f, 1e-3f);

    int wrongWay = 0, degenerate = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]],
                   c = m.vertices[m.indices[i + 2]];
        const Vec3 outward = glm::cross(c - a, b - a);
        if (glm::length(outward) < 1e-9f) {
            ++degenerate;
            continue;
        }
        const Vec3 n =
            m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
        if (glm::dot(outward, n) <= 0.0f) ++wrongWay;
    }
    EXPECT_EQ(wrongWay, 0);
    EXPECT_EQ(degenerate, 0);

    std::uint32_t covered = 0;
    for (const Mesh::SubMesh& s : m.subMeshes) {
        EXPECT_LE(s.first + s.count, m.indices.size());
        EXPECT_EQ(s.count % 3, 0u);
        covered += s.count;
    }
    if (!m.subMeshes.empty()) {
        EXPECT_EQ(covered, m.indices.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeArrays,
    ::testing::Values(
        ShapeCase{"box", {{"shape", "box"}, {"size", {2, 1, 4}}}},
        ShapeCase{"bevelledBox", {{"shape", "bevelledBox"}, {"size", {2, 1, 4}}, {"bevel", 0.2}}},
        ShapeCase{"bevelledBoxFlat", {{"shape", "bevelledBox"}, {"size", {1, 1, 1}}, {"bevel", 0}}},
        ShapeCase{"cylinderY", {{"shape", "cylinder"}, {"radius", 0.5}, {"height", 2}}},
        ShapeCase{"wheel",
                  {{"shape", "cylinder"},
                   {"radius", 0.34},
                   {"height", 0.25},
                   {"segments", 16},
                   {"axis", "x"}}},
        ShapeCase{"cylinderZ", {{"shape", "cylinder"}, {"axis", "z"}}},
        ShapeCase{"sphere", {{"shape", "sphere"}, {"radius", 2}, {"segments", 12}}},
        ShapeCase{"plane", {{"shape", "plane"}, {"size", {100, 50}}, {"uvScale", {10, 5}}}},
        ShapeCase{"ramp", {{"shape", "ramp"}, {"width", 4}, {"length", 8}, {"height", 2}}},
        ShapeCase{"road", {{"shape", "road"}, {"points", kLoop}, {"width", 10}}},
        ShapeCase{"roadNoKerbs", {{"shape", "road"}, {"points", kLoop}, {"kerbWidth", 0}}},
        ShapeCase{"walls", {{"shape", "wall"}, {"points", kLoop}, {"width", 10}, {"height", 1.2}}},
        ShapeCase{"wallLeft", {{"shape", "wall"}, {"points", kLoop}, {"side", "left"}}},
        ShapeCase{"railOpen",
                  {{"shape", "wall"}, {"points", kLoop}, {"side", "right"}, {"closed", false}}},
        ShapeCase{"terrain",
                  {{"shape", "terrain"},
                   {"size", {160, 120}},
                   {"centre", {30, 35}},
                   {"cellSize", 4},
                   {"hills", {{40, 40, 25, 30}}},
                   {"noise", 1.5},
                   {"road", kLoop},
                   {"pads", {{30, 1, 30, 6}}}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(MeshShapes, BoxAndRampSpanTheirSize) {
    struct Row {
        Json description;
        Vec3 lo, hi;
    };
    const Row rows[] = {
        {{{"shape", "box"}, {"size", {2, 1, 4}}}, {-1, -0.5f, -2}, {1, 0.5f, 2}},
        {{{"shape", "bevelledBox"}, {"size", {2, 1, 4}}, {"bevel", 0.2}},
         {-1, -0.5f, -2},
         {1, 0.5f, 2}},
        {{{"shape", "ramp"}, {"width", 4}, {"length", 8}, {"height", 2}}, {-2, 0, -4}, {2, 2, 4}},
        {{{"shape", "cylinder"}, {"radius", 0.5}, {"height", 3}, {"axis", "x"}},
         {-1.5f, -0.5f, -0.5f},
         {1.5f, 0.5f, 0.5f}},
    };
    for (const Row& row : rows) {
        const auto m = Build(row.description);
        ASSERT_TRUE(m);
        Vec3 lo(1e9f), hi(-1e9f);
        for (const Vec3& v : m->vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(lo[a], row.lo[a], 1e-4f) << row.description.dump();
            EXPECT_NEAR(hi[a], row.hi[a], 1e-4f) << row.description.dump();
        }
    }
}

TEST(MeshShapes, RampRisesAlongForward) {
    const auto m = Build({{"shape", "ramp"}, {"width", 4}, {"length", 8}, {"height", 2}});
    // The sloped face: the only normal with both an up and a backward part.
    bool found = false;
    for (const Vec3& n : m->normals)
        if (n.y > 0.5f && n.z < -0.1f) found = true;
    EXPECT_TRUE(found);
}

TEST(ClosedRoad, JoinsWithoutASeamAndKeepsItsKerbsOnTheEdges) {
    const float width = 10.0f, kerb = 0.8f, spacing = 2.0f;
    const auto mesh = Build({{"shape", "road"},
                             {"points", kLoop},
                             {"width", width},
                             {"kerbWidth", kerb},
                             {"spacing", spacing}});
    const Mesh& m = *mesh;
    ASSERT_EQ(m.subMeshes.size(), 2u);
    EXPECT_GT(m.subMeshes[0].count, 0u);
    EXPECT_GT(m.subMeshes[1].count, 0u);

    // Road rows are the first vertices, two per row; the last row repeats the first.
    const std::size_t rows = (m.subMeshes[0].count / 6) + 1;
    ASSERT_GE(m.vertices.size(), rows * 2);
    EXPECT_NEAR(glm::distance(m.vertices[0], m.vertices[(rows - 1) * 2]), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(m.vertices[1], m.vertices[(rows - 1) * 2 + 1]), 0.0f, 1e-4f);
    // The texture runs on across the join: a whole number of repeats round the loop.
    const float vEnd = m.uv[(rows - 1) * 2].y;
    EXPECT_GT(vEnd, 1.0f);
    EXPECT_NEAR(vEnd, std::round(vEnd), 1e-4f);
    EXPECT_FLOAT_EQ(m.uv[0].y, 0.0f);
    for (std::size_t r = 0; r + 1 < rows; ++r) {
        EXPECT_NEAR(glm::distance(m.vertices[r * 2], m.vertices[r * 2 + 1]), width, 1e-3f);
        const Vec3 mid = (m.vertices[r * 2] + m.vertices[r * 2 + 1]) * 0.5f;
        const Vec3 next = (m.vertices[r * 2 + 2] + m.vertices[r * 2 + 3]) * 0.5f;
        EXPECT_LT(glm::distance(mid, next), spacing * 1.5f) << "row " << r;
    }

    // Kerbs lie outside the road, within kerbWidth of its edge.
    const std::vector<shapes::SplineSample> centre =
        shapes::SampleClosedSpline(LoopPoints(), spacing);
    for (std::size_t i = m.subMeshes[1].first; i < m.subMeshes[1].first + m.subMeshes[1].count;
         ++i) {
        const Vec3 v = m.vertices[m.indices[i]];
        float nearest = 1e9f;
        for (const auto& s : centre) nearest = std::min(nearest, glm::distance(v, s.position));
        ASSERT_GT(nearest, width * 0.5f - 0.05f);
        ASSERT_LT(nearest, width * 0.5f + kerb + 0.05f);
    }
}

TEST(ClosedSpline, PassesThroughItsPointsInOrder) {
    const std::vector<Vec3> pts = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    const auto samples = shapes::SampleClosedSpline(pts, 1.0f);
    std::size_t next = 0;
    for (const auto& s : samples)
        if (next < pts.size() && glm::distance(s.position, pts[next]) < 1e-4f) ++next;
    EXPECT_EQ(next, pts.size());
    for (std::size_t i = 1; i < samples.size(); ++i) {
        EXPECT_GT(samples[i].distance, samples[i - 1].distance);
        EXPECT_NEAR(glm::length(samples[i].tangent), 1.0f, 1e-4f);
    }
}

TEST(OpenSpline, RunsFromTheFirstPointToTheLastThroughEveryPoint) {
    const std::vector<Vec3> pts = {{0, 0, 0}, {10, 1, 0}, {20, 2, 10}, {20, 3, 30}};
    const auto samples = shapes::SampleOpenSpline(pts, 1.0f);
    ASSERT_GE(samples.size(), 30u);
    std::size_t next = 0;
    for (const auto& s : samples)
        if (next < pts.size() && glm::distance(s.position, pts[next]) < 1e-4f) ++next;
    EXPECT_EQ(next, pts.size());
    EXPECT_NEAR(glm::distance(samples.back().position, pts.back()), 0.0f, 1e-5f);
    // It heads straight on at its ends and never turns back towards the start.
    EXPECT_GT(glm::dot(samples.front().tangent, glm::normalize(pts[1] - pts[0])), 0.95f);
    EXPECT_GT(glm::dot(samples.back().tangent, glm::normalize(pts[3] - pts[2])), 0.95f);
    for (std::size_t i = 1; i < samples.size(); ++i) {
        EXPECT_GT(samples[i].distance, samples[i - 1].distance);
        EXPECT_LT(glm::distance(samples[i].position, samples[i - 1].position), 1.5f) << i;
    }
}

// A guard rail along one stretch: it stands beside the stretch from its first point to its
// last and nowhere along the chord that would close the loop.
TEST(OpenWall, StandsOnlyAlongItsStretch) {
    const Json pts = Json::parse(R"([[0, 0, 0], [0, 0, 40], [30, 0, 70], [70, 0, 70]])");
    const float width = 10.0f, offset = 1.0f;
    const auto m = Build({{"shape", "wall"},
                          {"points", pts},
                          {"width", width},
                          {"offset", offset},
                          {"side", "left"},
                          {"closed", false}});
    ASSERT_TRUE(m);
    float minZ = 1e9f, maxX = -1e9f;
    for (const Vec3& v : m->vertices) {
        minZ = std::min(minZ, v.z);
        maxX = std::max(maxX, v.x);
        // The closing chord from (70, 0, 70) back to the origin passes (35, 0, 35).
        ASSERT_GT(glm::distance(Vec2(v.x, v.z), Vec2(35, 35)), 8.0f);
    }
    EXPECT_NEAR(minZ, 0.0f, 0.01f);
    EXPECT_NEAR(maxX, 70.0f, 0.01f);
    // On the left of travel: at the start (heading +z) that is -x, beyond the road edge.
    bool atStart = false;
    const float inner = width * 0.5f + offset;
    for (const Vec3& v : m->vertices)
        if (std::abs(v.z) < 0.01f && std::abs(v.x + inner) < 0.01f) atStart = true;
    EXPECT_TRUE(atStart);
}

/// The terrain height under (x, z): the vertex there (the grid puts one every cellSize).
float GroundAt(const Mesh& m, float x, float z) {
    for (const Vec3& v : m.vertices)
        if (std::abs(v.x - x) < 1e-3f && std::abs(v.z - z) < 1e-3f) return v.y;
    ADD_FAILURE() << "no vertex at " << x << ", " << z;
    return 0.0f;
}

// The terrain lies just below the road out to its shoulder and under the pads, rises into
// its hills away from them, and puts its steep faces in the rock sub-mesh.
TEST(Terrain, LiesUnderTheRoadAndPadsAndRisesIntoItsHills) {
    // A straight road along x = 0 climbing gently (a long thin loop), a tall hill to its
    // east and a pad on the plain to its west.
    const Json road = Json::parse(R"([[0, 2, -100], [0, 4, 0], [0, 6, 100], [-1, 6, 110],
                                      [-2, 4, 0], [-1, 2, -110]])");
    const float sink = 0.3f;
    const auto mesh = Build({{"shape", "terrain"},
                             {"size", {400, 400}},
                             {"cellSize", 4},
                             {"hills", {{60, 0, 40, 30}}},
                             {"road", road},
                             {"roadWidth", 10},
                             {"shoulder", 6},
                             {"blend", 12},
                             {"sink", sink},
                             {"pads", {{-80, 9, 0, 12}}},
                             {"rockSlope", 35}});
    ASSERT_TRUE(mesh);
    const Mesh& m = *mesh;
    struct Row {
        const char* where;
        float x, z, lo, hi;
    };
    const float roadY = 4.0f - sink;
    const Row rows[] = {
        {"on the road", 0, 0, roadY - 0.2f, roadY + 0.05f},
        {"at the shoulder's edge", 8, 0, roadY - 0.2f, roadY + 0.05f},
        {"on the hill's top", 60, 0, 39.5f, 40.5f},
        {"on the pad", -80, 0, 9 - sink - 0.01f, 9 - sink + 0.01f},
        {"at the pad's rim", -68, 0, 9 - sink - 0.01f, 9 - sink + 0.01f},
        {"on the plain", -40, 148, -0.01f, 0.01f},
    };
    for (const Row& row : rows) {
        const float y = GroundAt(m, row.x, row.z);
        EXPECT_GE(y, row.lo) << row.where;
        EXPECT_LE(y, row.hi) << row.where;
    }
    // Between the shoulder and the hill the ground climbs steadily.
    float last = GroundAt(m, 8, 0);
    for (float x = 12; x <= 60; x += 4) {
        const float y = GroundAt(m, x, 0);
        EXPECT_GE(y, last - 0.05f) << x;
        last = y;
    }

    ASSERT_EQ(m.subMeshes.size(), 2u);
    EXPECT_GT(m.subMeshes[0].count, 0u);
    EXPECT_GT(m.subMeshes[1].count, 0u) << "the hill's flanks are rock";
    const float steepY = std::cos(glm::radians(35.0f));
    for (int s = 0; s < 2; ++s)
        for (std::uint32_t i = m.subMeshes[s].first;
             i < m.subMeshes[s].first + m.subMeshes[s].count; i += 3) {
            const Vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]],
                       c = m.vertices[m.indices[i + 2]];
            const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
            ASSERT_EQ(std::abs(n.y) < steepY, s == 1) << "triangle " << i;
        }
}

/// A thousand small hills, far more than a fine grid can sum in time.
Json ManyHills() {
    Json hills = Json::array();
    for (int i = 0; i < 1000; ++i) hills.push_back({i % 40, i / 40, 1, 5});
    return hills;
}
/// A road of 190 km zigzagging across a 90 m square, every piece of it near every vertex.
Json CoiledRoad() {
    Json road = Json::array();
    for (int i = 0; i < 1500; ++i) road.push_back({i % 2 ? 45 : -45, 0, i % 4 < 2 ? 45 : -45});
    return road;
}

// A backdrop round nearer ground: the cells of its sunken middle are left out, those
// rising into its hills stay, and each left-out cell takes both its triangles.
TEST(Terrain, ABackdropLeavesOutTheCellsBelowItsCut) {
    const Json base = {{"shape", "terrain"},
                       {"size", {400, 400}},
                       {"cellSize", 20},
                       {"hills", {{180, 0, 60, 40}}},
                       {"pads", {{0, -5, 0, 120}}}};
    Json cut = base;
    cut["dropBelow"] = -1;
    const auto whole = Build(base), ring = Build(cut);
    ASSERT_TRUE(whole && ring);
    EXPECT_EQ(whole->indices.size(), 20u * 20u * 6u);
    EXPECT_LT(ring->indices.size(), whole->indices.size() * 3 / 4);
    EXPECT_EQ(ring->indices.size() % 6, 0u);
    float highest = -1e9f, lowestCentre = 1e9f;
    for (std::uint32_t i : ring->indices) {
        const Vec3& v = ring->vertices[i];
        highest = std::max(highest, v.y);
        if (glm::length(Vec2(v.x, v.z)) < 60.0f) lowestCentre = std::min(lowestCentre, v.y);
    }
    EXPECT_GT(highest, 50.0f) << "the hill stays";
    EXPECT_EQ(lowestCentre, 1e9f) << "nothing of the sunken middle is drawn";
}

TEST(MeshShapes, BadDescriptionsSayWhatWasExpected) {
    struct Row {
        Json description;
        const char* mentions;
    };
    const Row rows[] = {
        {{{"shape", "road"}, {"points", {{0, 0, 0}, {1, 0, 0}}}}, "points"},
        {{{"shape", "road"}}, "points"},
        {{{"shape", "box"}, {"size", "big"}}, "size"},
        {{{"shape", "cylinder"}, {"axis", "w"}}, "axis"},
        {{{"shape", "sphere"}, {"radius", -1}}, "radius"},
        {{{"shape", "wall"}, {"points", kLoop}, {"side", "top"}}, "side"},
        {{{"shape", "teapot"}}, "teapot"},
        {{{"shape", "wall"}, {"points", kLoop}, {"closed", "yes"}}, "closed"},
        {{{"shape", "terrain"}, {"size", {1000, 1000}}, {"cellSize", 0.5}}, "cellSize"},
        {{{"shape", "terrain"}, {"hills", {{0, 0, 10}}}}, "hills"},
        {{{"shape", "terrain"}, {"hills", {{0, 0, 10, 0}}}}, "hills"},
        {{{"shape", "terrain"}, {"pads", {{0, 0, 0, -1}}}}, "pads"},
        {{{"shape", "terrain"}, {"road", {{0, 0, 0}, {1, 0, 0}}}}, "road"},
        {{{"shape", "terrain"}, {"size", {1e6, 1e6}}, {"cellSize", 1e4}}, "size"},
        {{{"shape", "terrain"}, {"centre", {1e9, 0}}}, "centre"},
        {{{"shape", "terrain"}, {"hills", {{0, 0, 3e38, 50}, {10, 0, 3e38, 50}}}}, "hills"},
        {{{"shape", "terrain"}, {"size", {1000, 1000}}, {"cellSize", 1}, {"hills", ManyHills()}},
         "hills"},
        {{{"shape", "terrain"},
          {"size", {100, 100}},
          {"cellSize", 0.1},
          {"blend", 50},
          {"road", CoiledRoad()}},
         "road"},
    };
    // Twice: a description that failed once fails again with the same words.
    for (int pass = 0; pass < 2; ++pass)
        for (const Row& row : rows) {
            std::shared_ptr<Mesh> mesh;
            const std::string err = MeshLibrary::Build(row.description, mesh);
            EXPECT_NE(err.find(row.mentions), std::string::npos)
                << row.description.dump() << " -> " << err;
            EXPECT_EQ(mesh, nullptr);
        }
}

// A description built again gives the same mesh as the first time, but a mesh of its own:
// changing one renderer's mesh changes no other.
TEST(MeshShapes, TheSameDescriptionGivesAnEqualMeshOfItsOwn) {
    for (const Json& description :
         {Json{{"shape", "box"}, {"size", {0.3, 2, 0.3}}},
          Json{{"shape", "cylinder"}, {"radius", 0.32}, {"height", 0.22}, {"axis", "x"}},
          Json{{"shape", "road"}, {"points", kLoop}, {"width", 9}}}) {
        SCOPED_TRACE(description.dump());
        const auto first = Build(description);
        const auto second = Build(description);
        ASSERT_TRUE(first && second);
        EXPECT_NE(first, second);
        EXPECT_EQ(first->vertices, second->vertices);
        EXPECT_EQ(first->normals, second->normals);
        EXPECT_EQ(first->indices, second->indices);
        EXPECT_EQ(first->uv, second->uv);
        EXPECT_EQ(first->name, second->name);
        first->vertices.front() = Vec3(100.0f);
        first->MarkChanged();
        const auto third = Build(description);
        EXPECT_EQ(third->vertices, second->vertices) << "a change to one is in no other";
        EXPECT_NE(third->vertices.front(), Vec3(100.0f));
    }
}

}  // namespace
