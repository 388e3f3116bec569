#include "platform/render/MeshShapes.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/TypeInfo.h"

namespace shapes {
namespace {

// Builds the arrays of one mesh. Quads take their corners in order round the face and
// are wound so that they are counter-clockwise seen from the side their normals face.
class Builder {
public:
    explicit Builder(Mesh& mesh) : m_(mesh) {}

    std::uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        m_.vertices.push_back(p);
        m_.normals.push_back(n);
        m_.uv.push_back(uv);
        return static_cast<std::uint32_t>(m_.vertices.size() - 1);
    }
    // In this left-handed world a triangle a, b, c is counter-clockwise seen from outside
    // when (c - a) x (b - a) points outwards.
    bool FacesAlong(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& n) const {
        const Vec3& pa = m_.vertices[a];
        return math::Dot(math::Cross(m_.vertices[c] - pa, m_.vertices[b] - pa), n) >= 0.0f;
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec3 n = m_.normals[a] + m_.normals[b] + m_.normals[c];
        if (FacesAlong(a, b, c, n))
            Push(a, b, c);
        else
            Push(a, c, b);
    }
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        const Vec3 n = m_.normals[a] + m_.normals[b] + m_.normals[c] + m_.normals[d];
        if (FacesAlong(a, b, c, n) && FacesAlong(a, c, d, n)) {
            Push(a, b, c);
            Push(a, c, d);
        } else {
            Push(a, c, b);
            Push(a, d, c);
        }
    }
    /// A flat rectangle: centre, outward normal, the face's up axis, half sizes.
    void Face(const Vec3& centre, const Vec3& n, const Vec3& up, float halfU, float halfV,
              Vec2 uvScale = {1, 1}) {
        const Vec3 u = math::Cross(n, up);
        const auto a = Vertex(centre - u * halfU - up * halfV, n, {0, 0});
        const auto b = Vertex(centre + u * halfU - up * halfV, n, {uvScale.x, 0});
        const auto c = Vertex(centre + u * halfU + up * halfV, n, uvScale);
        const auto d = Vertex(centre - u * halfU + up * halfV, n, {0, uvScale.y});
        Quad(a, b, c, d);
    }
    void BeginSubMesh() { first_ = static_cast<std::uint32_t>(m_.indices.size()); }
    void EndSubMesh() {
        const auto end = static_cast<std::uint32_t>(m_.indices.size());
        m_.subMeshes.push_back({first_, end - first_});
    }

private:
    void Push(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        m_.indices.insert(m_.indices.end(), {a, b, c});
    }
    Mesh& m_;
    std::uint32_t first_ = 0;
};

// Tangents along +u of the texture, with w giving the side of the bitangent.
void ComputeTangents(Mesh& m) {
    std::vector<Vec3> tan(m.vertices.size(), Vec3(0.0f));
    std::vector<Vec3> bit(m.vertices.size(), Vec3(0.0f));
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const std::uint32_t ia = m.indices[i], ib = m.indices[i + 1], ic = m.indices[i + 2];
        const Vec3 e1 = m.vertices[ib] - m.vertices[ia], e2 = m.vertices[ic] - m.vertices[ia];
        const Vec2 d1 = m.uv[ib] - m.uv[ia], d2 = m.uv[ic] - m.uv[ia];
        const float det = d1.x * d2.y - d2.x * d1.y;
        if (std::abs(det) < 1e-12f) continue;
        const float r = 1.0f / det;
        const Vec3 t = (e1 * d2.y - e2 * d1.y) * r;
        const Vec3 b = (e2 * d1.x - e1 * d2.x) * r;
        for (std::uint32_t v : {ia, ib, ic}) {
            tan[v] += t;
            bit[v] += b;
        }
    }
    m.tangents.resize(m.vertices.size());
    for (std::size_t v = 0; v < m.vertices.size(); ++v) {
        const Vec3& n = m.normals[v];
        Vec3 t = math::Normalize(tan[v] - n * math::Dot(n, tan[v]));
        if (math::Length(t) < 0.5f) {
            t = math::Normalize(math::Cross(std::abs(n.y) < 0.9f ? math::kUp : math::kRight, n));
        }
        const float w = math::Dot(math::Cross(n, t), bit[v]) < 0.0f ? -1.0f : 1.0f;
        m.tangents[v] = Vec4(t, w);
    }
}

// Bounds on a shape's size: a sphere of a thousand segments or a road sampled every
// millimetre is no shape a track needs, and would take the game's memory and time (and the
// collision tree's index range) with it.
constexpr int kMaxSegments = 512;
constexpr int kMaxBevelSegments = 32;
constexpr std::size_t kMaxPoints = 10000;
constexpr double kMaxSplineSamples = 100000;

// Reading parameters, with what was expected when a value is wrong.
class Params {
public:
    explicit Params(const Json& j) : j_(j) {}
    float Number(const char* key, float fallback) {
        if (!j_.contains(key)) return fallback;
        float v = fallback;
        if (!json_view::ToFloat(j_[key], v)) {
            Fail(key, "a number of at most 3.4e38 either way");
            return fallback;
        }
        return v;
    }
    float Positive(const char* key, float fallback) {
        const float v = Number(key, fallback);
        if (!(v > 0.0f)) Fail(key, "a number above 0");
        return v;
    }
    int Count(const char* key, int fallback, int minimum, int maximum) {
        const float v = Number(key, static_cast<float>(fallback));
        if (!(v >= static_cast<float>(minimum) && v <= static_cast<float>(maximum))) {
            Fail(key, "a count from " + std::to_string(minimum) + " to " + std::to_string(maximum));
            return minimum;
        }
        return static_cast<int>(v);
    }
    Vec3 Vector3(const char* key, Vec3 fallback) {
        if (!j_.contains(key)) return fallback;
        const Json& v = j_[key];
        Vec3 out = fallback;
        if (json_view::ToFloat(v, out.x)) return Vec3(out.x);
        if (!v.is_array() || v.size() != 3 || !json_view::ToFloat(v[0], out.x) ||
            !json_view::ToFloat(v[1], out.y) || !json_view::ToFloat(v[2], out.z)) {
            Fail(key, "[x, y, z]");
            return fallback;
        }
        return out;
    }
    Vec2 Vector2(const char* key, Vec2 fallback) {
        if (!j_.contains(key)) return fallback;
        const Json& v = j_[key];
        Vec2 out = fallback;
        if (json_view::ToFloat(v, out.x)) return Vec2(out.x);
        if (!v.is_array() || v.size() != 2 || !json_view::ToFloat(v[0], out.x) ||
            !json_view::ToFloat(v[1], out.y)) {
            Fail(key, "[x, y]");
            return fallback;
        }
        return out;
    }
    bool Flag(const char* key, bool fallback) {
        if (!j_.contains(key)) return fallback;
        if (!j_[key].is_boolean()) {
            Fail(key, "true or false");
            return fallback;
        }
        return j_[key].get<bool>();
    }
    std::string Text(const char* key, std::string fallback) {
        if (!j_.contains(key)) return fallback;
        if (!j_[key].is_string()) {
            Fail(key, "a string");
            return fallback;
        }
        return j_[key].get<std::string>();
    }
    std::vector<Vec3> Points(const char* key, std::size_t minimum) {
        std::vector<Vec3> out;
        if (!j_.contains(key) || !j_[key].is_array()) {
            Fail(key, "a list of points [[x, y, z], ...]");
            return out;
        }
        if (j_[key].size() > kMaxPoints) {
            Fail(key, "at most " + std::to_string(kMaxPoints) + " points");
            return out;
        }
        for (const Json& p : j_[key]) {
            Vec3 v{0.0f};
            if (!p.is_array() || p.size() != 3 || !json_view::ToFloat(p[0], v.x) ||
                !json_view::ToFloat(p[1], v.y) || !json_view::ToFloat(p[2], v.z)) {
                Fail(key, "points [x, y, z]");
                return {};
            }
            out.push_back(v);
        }
        if (out.size() < minimum) Fail(key, "at least " + std::to_string(minimum) + " points");
        return out;
    }
    /// An optional list of [a, b, c, d] rows (hills, pads); empty when the key is absent.
    std::vector<Vec4> Rows4(const char* key) {
        std::vector<Vec4> out;
        if (!j_.contains(key)) return out;
        const Json& list = j_[key];
        if (!list.is_array() || list.size() > kMaxPoints) {
            Fail(key, "a list of at most " + std::to_string(kMaxPoints) + " rows [a, b, c, d]");
            return out;
        }
        for (const Json& r : list) {
            Vec4 v{0.0f};
            if (!r.is_array() || r.size() != 4 || !json_view::ToFloat(r[0], v.x) ||
                !json_view::ToFloat(r[1], v.y) || !json_view::ToFloat(r[2], v.z) ||
                !json_view::ToFloat(r[3], v.w)) {
                Fail(key, "rows of four numbers [a, b, c, d]");
                return {};
            }
            out.push_back(v);
        }
        return out;
    }
    bool Has(const char* key) const { return j_.contains(key); }
    void Fail(const std::string& key, const std::string& expected) {
        if (error_.empty()) error_ = key + ": expected " + expected;
    }
    const std::string& error() const { return error_; }

private:
    const Json& j_;
    std::string error_;
};

/// Refuses a spacing that would sample the spline more than kMaxSplineSamples times (its
/// length taken along the straight lines between the points, which the curve hardly exceeds).
void CheckSpacing(Params& p, const std::vector<Vec3>& points, float spacing) {
    if (points.size() < 2 || !(spacing > 0.0f)) return;
    double length = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i)
        length += math::Distance(points[i], points[(i + 1) % points.size()]);
    if (length / spacing > kMaxSplineSamples)
        p.Fail("spacing", "at least " + std::to_string(length / kMaxSplineSamples) +
                              " m for a curve this long");
    // Points far enough apart to overflow the length are no track either.
    if (!std::isfinite(length)) p.Fail("points", "points closer together");
}

std::string BuildBox(Params& p, Mesh& m) {
    const Vec3 half = p.Vector3("size", Vec3(1.0f)) * 0.5f;
    if (!p.error().empty()) return p.error();
    Builder b(m);
    const Vec3 axes[3] = {math::kRight, math::kUp, math::kForward};
    for (int a = 0; a < 3; ++a)
        for (float s : {1.0f, -1.0f}) {
            const Vec3 n = axes[a] * s;
            const Vec3 up = a == 1 ? math::kForward : math::kUp;
            const Vec3 u = math::Cross(n, up);
            b.Face(n * half[a], n, up, std::abs(math::Dot(u, half)), std::abs(math::Dot(up, half)));
        }
    ComputeTangents(m);
    return {};
}

// A box whose edges and corners are rounded with radius `bevel`: each face is a grid whose
// outer rows are pulled onto quarter circles round the inner box.
std::string BuildBevelledBox(Params& p, Mesh& m) {
    const Vec3 half = p.Vector3("size", Vec3(1.0f)) * 0.5f;
    float bevel = p.Number("bevel", 0.05f);
    const int seg = p.Count("segments", 3, 1, kMaxBevelSegments);
    if (!p.error().empty()) return p.error();
    bevel = std::min(bevel, std::min(half.x, std::min(half.y, half.z)) * 0.999f);
    if (bevel <= 1e-4f) return BuildBox(p, m);
    const Vec3 inner = half - Vec3(bevel);
    auto samples = [&](float h) {
        std::vector<float> s;
        for (int i = 0; i <= seg; ++i) s.push_back(-h + bevel * static_cast<float>(i) / seg);
        for (int i = 0; i <= seg; ++i) s.push_back(h - bevel + bevel * static_cast<float>(i) / seg);
        return s;
    };
    Builder b(m);
    const Vec3 axes[3] = {math::kRight, math::kUp, math::kForward};
    for (int a = 0; a < 3; ++a)
        for (float sign : {1.0f, -1.0f}) {
            const Vec3 n = axes[a] * sign;
            const Vec3 up = a == 1 ? math::kForward : math::kUp;
            const Vec3 u = math::Cross(n, up);
            const float hu = std::abs(math::Dot(u, half)), hv = std::abs(math::Dot(up, half));
            const std::vector<float> su = samples(hu), sv = samples(hv);
            const auto first = static_cast<std::uint32_t>(m.vertices.size());
            for (float y : sv)
                for (float x : su) {
                    const Vec3 raw = n * half[a] + u * x + up * y;
                    const Vec3 core = glm::clamp(raw, -inner, inner);
                    const Vec3 dir = math::Normalize(raw - core);
                    b.Vertex(core + dir * bevel, dir, {(x / hu + 1) * 0.5f, (y / hv + 1) * 0.5f});
                }
            const auto row = static_cast<std::uint32_t>(su.size());
            for (std::uint32_t j = 0; j + 1 < sv.size(); ++j)
                for (std::uint32_t i = 0; i + 1 < row; ++i) {
                    const std::uint32_t v0 = first + j * row + i;
                    b.Quad(v0, v0 + 1, v0 + row + 1, v0 + row);
                }
        }
    ComputeTangents(m);
    return {};
}

// A frame round an axis: p and q span the plane across it, turning from p towards q is
// turning right seen from outside with the axis pointing up.
void AxisFrame(const std::string& axis, Vec3& a, Vec3& p, Vec3& q) {
    if (axis == "x") {
        a = math::kRight;
        p = math::kUp;
    } else if (axis == "z") {
        a = math::kForward;
        p = math::kRight;
    } else {
        a = math::kUp;
        p = math::kRight;
    }
    q = math::Cross(p, a);
}

std::string BuildCylinder(Params& p, Mesh& m) {
    const float radius = p.Positive("radius", 0.5f);
    const float height = p.Positive("height", 1.0f);
    const int segments = p.Count("segments", 24, 3, kMaxSegments);
    const std::string axis = p.Text("axis", "y");
    if (axis != "x" && axis != "y" && axis != "z") p.Fail("axis", "\"x\", \"y\" or \"z\"");
    if (!p.error().empty()) return p.error();
    Vec3 a, e1, e2;
    AxisFrame(axis, a, e1, e2);
    Builder b(m);
    const Vec3 top = a * (height * 0.5f), bottom = -top;
    for (int k = 0; k <= segments; ++k) {
        const float t = static_cast<float>(k) / segments;
        const float ang = t * 2.0f * math::kPi;
        const Vec3 dir = e1 * std::cos(ang) + e2 * std::sin(ang);
        b.Vertex(bottom + dir * radius, dir, {t, 0});
        b.Vertex(top + dir * radius, dir, {t, 1});
    }
    for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(segments); ++k)
        b.Quad(2 * k, 2 * k + 2, 2 * k + 3, 2 * k + 1);
    for (float side : {1.0f, -1.0f}) {
        const Vec3 n = a * side;
        const Vec3 centre = top * side;
        const auto c = b.Vertex(centre, n, {0.5f, 0.5f});
        for (int k = 0; k <= segments; ++k) {
            const float ang = static_cast<float>(k) / segments * 2.0f * math::kPi;
            const float cs = std::cos(ang), sn = std::sin(ang);
            b.Vertex(centre + (e1 * cs + e2 * sn) * radius, n,
                     {0.5f + cs * 0.5f, 0.5f + sn * 0.5f});
        }
        for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(segments); ++k)
            b.Triangle(c, c + 1 + k, c + 2 + k);
    }
    ComputeTangents(m);
    return {};
}

std::string BuildSphere(Params& p, Mesh& m) {
    const float radius = p.Positive("radius", 0.5f);
    const int segments = p.Count("segments", 24, 4, kMaxSegments);
    if (!p.error().empty()) return p.error();
    const int rings = std::max(2, segments / 2);
    Builder b(m);
    for (int j = 0; j <= rings; ++j) {
        const float v = static_cast<float>(j) / rings;
        const float lat = (v - 0.5f) * math::kPi;
        for (int k = 0; k <= segments; ++k) {
            const float u = static_cast<float>(k) / segments;
            const float lon = u * 2.0f * math::kPi;
            const Vec3 dir(std::cos(lat) * std::cos(lon), std::sin(lat),
                           std::cos(lat) * std::sin(lon));
            b.Vertex(dir * radius, dir, {u, v});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(rings); ++j)
        for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(segments); ++k) {
            const std::uint32_t v0 = j * row + k, v1 = v0 + 1, v2 = v0 + row + 1, v3 = v0 + row;
            // The rows at the poles meet in a point: one triangle per cell there.
            if (j == 0)
                b.Triangle(v0, v2, v3);
            else if (j + 1 == static_cast<std::uint32_t>(rings))
                b.Triangle(v0, v1, v2);
            else
                b.Quad(v0, v1, v2, v3);
        }
    ComputeTangents(m);
    return {};
}

// A flat star standing on the plane across its axis: `points` tips at `radius`, the
// notches between them at `innerRadius`, `height` thick. The first tip points along the
// frame's first direction (up for axis "z" and "x"), so a coin standing up shows it upright.
std::string BuildStar(Params& p, Mesh& m) {
    const float radius = p.Positive("radius", 0.5f);
    const float inner = p.Positive("innerRadius", radius * 0.4f);
    const float height = p.Positive("height", 0.1f);
    const int points = p.Count("points", 5, 3, kMaxSegments);
    const std::string axis = p.Text("axis", "y");
    if (axis != "x" && axis != "y" && axis != "z") p.Fail("axis", "\"x\", \"y\" or \"z\"");
    if (!(inner < radius)) p.Fail("innerRadius", "a radius below radius");
    if (!p.error().empty()) return p.error();
    Vec3 a, e1, e2;
    AxisFrame(axis, a, e1, e2);
    if (axis != "y") {
        e1 = math::kUp;
        e2 = math::Cross(e1, a);
    }
    const int corners = 2 * points;
    std::vector<Vec3> rim;
    for (int k = 0; k < corners; ++k) {
        const float ang = static_cast<float>(k) / corners * 2.0f * math::kPi;
        const float r = k % 2 == 0 ? radius : inner;
        rim.push_back((e1 * std::cos(ang) + e2 * std::sin(ang)) * r);
    }
    Builder b(m);
    const Vec3 top = a * (height * 0.5f);
    for (float side : {1.0f, -1.0f}) {
        const Vec3 n = a * side;
        const Vec3 centre = top * side;
        const auto c = b.Vertex(centre, n, {0.5f, 0.5f});
        for (int k = 0; k <= corners; ++k) {
            const Vec3& q = rim[k % corners];
            b.Vertex(
                centre + q, n,
                {0.5f + math::Dot(q, e2) / (2 * radius), 0.5f + math::Dot(q, e1) / (2 * radius)});
        }
        for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(corners); ++k)
            b.Triangle(c, c + 1 + k, c + 2 + k);
    }
    // The sides: one flat quad per edge of the outline, facing out of it.
    for (int k = 0; k < corners; ++k) {
        const Vec3& q0 = rim[k];
        const Vec3& q1 = rim[(k + 1) % corners];
        Vec3 n = math::Normalize(math::Cross(q1 - q0, a));
        if (math::Dot(n, q0 + q1) < 0.0f) n = -n;
        const auto v0 = b.Vertex(q0 - top, n, {0, 0});
        b.Vertex(q1 - top, n, {1, 0});
        b.Vertex(q1 + top, n, {1, 1});
        b.Vertex(q0 + top, n, {0, 1});
        b.Quad(v0, v0 + 1, v0 + 2, v0 + 3);
    }
    ComputeTangents(m);
    return {};
}

std::string BuildPlane(Params& p, Mesh& m) {
    const Vec2 size = p.Vector2("size", Vec2(10.0f));
    const Vec2 uvScale = p.Vector2("uvScale", Vec2(1.0f));
    if (!p.error().empty()) return p.error();
    Builder b(m);
    b.Face(Vec3(0.0f), math::kUp, math::kForward, size.x * 0.5f, size.y * 0.5f, uvScale);
    ComputeTangents(m);
    return {};
}

std::string BuildRamp(Params& p, Mesh& m) {
    const float w = p.Positive("width", 4.0f);
    const float len = p.Positive("length", 6.0f);
    const float h = p.Positive("height", 1.5f);
    if (!p.error().empty()) return p.error();
    Builder b(m);
    const float hw = w * 0.5f, hl = len * 0.5f;
    const Vec3 slopeN = math::Normalize(Vec3(0, len, -h));
    const float slopeLen = std::sqrt(len * len + h * h);
    {
        const auto a = b.Vertex({-hw, 0, -hl}, slopeN, {0, 0});
        const auto c = b.Vertex({hw, 0, -hl}, slopeN, {w / slopeLen, 0});
        const auto d = b.Vertex({hw, h, hl}, slopeN, {w / slopeLen, 1});
        const auto e = b.Vertex({-hw, h, hl}, slopeN, {0, 1});
        b.Quad(a, c, d, e);
    }
    b.Face({0, h * 0.5f, hl}, math::kForward, math::kUp, hw, h * 0.5f);
    b.Face({0, 0, 0}, -math::kUp, math::kForward, hw, hl);
    for (float side : {1.0f, -1.0f}) {
        const Vec3 n = math::kRight * side;
        const auto a = b.Vertex({hw * side, 0, -hl}, n, {0, 0});
        const auto c = b.Vertex({hw * side, 0, hl}, n, {1, 0});
        const auto d = b.Vertex({hw * side, h, hl}, n, {1, h / len});
        b.Triangle(a, c, d);
    }
    ComputeTangents(m);
    return {};
}

// Rows of vertices across a closed strip, one row per spline sample plus a copy of the
// first at the end (same positions, v continued), so the loop has no seam gap and the
// texture runs on without a jump.
struct Frame {
    Vec3 position, side, normal;
    float distance;
};
std::vector<Frame> StripFrames(const std::vector<SplineSample>& samples, float total, bool flat,
                               bool closed = true) {
    std::vector<Frame> frames;
    const std::size_t rows = closed ? samples.size() + 1 : samples.size();
    for (std::size_t i = 0; i < rows; ++i) {
        const SplineSample& s = samples[i % samples.size()];
        Frame f;
        f.position = s.position;
        Vec3 t = s.tangent;
        if (flat) t = math::Normalize(Vec3(t.x, 0, t.z));
        f.side = math::Normalize(math::Cross(math::kUp, t));
        if (math::Length(f.side) < 0.5f) f.side = math::kRight;
        f.normal = math::Normalize(math::Cross(t, f.side));
        f.distance = i == samples.size() ? total : s.distance;
        frames.push_back(f);
    }
    return frames;
}

float LoopLength(const std::vector<SplineSample>& samples) {
    return samples.back().distance +
           math::Distance(samples.back().position, samples.front().position);
}

// A texture repeated a whole number of times round the loop, about every `tile` metres.
float Repeats(float total, float tile) {
    return std::max(1.0f, std::round(total / tile));
}

void Strip(Builder& b, const std::vector<Frame>& frames, float x0, float x1, float total,
           float vRepeats) {
    std::uint32_t prev = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        const float v = f.distance / total * vRepeats;
        const auto l = b.Vertex(f.position + f.side * x0, f.normal, {0, v});
        b.Vertex(f.position + f.side * x1, f.normal, {1, v});
        if (i > 0) b.Quad(prev, prev + 1, l + 1, l);
        prev = l;
    }
}

std::string BuildRoad(Params& p, Mesh& m) {
    const std::vector<Vec3> points = p.Points("points", 3);
    const float width = p.Positive("width", 8.0f);
    const float kerb = p.Number("kerbWidth", 0.8f);
    const float spacing = p.Positive("spacing", 2.0f);
    if (kerb < 0.0f) p.Fail("kerbWidth", "a width of 0 or more");
    CheckSpacing(p, points, spacing);
    if (!p.error().empty()) return p.error();
    const std::vector<SplineSample> samples = SampleClosedSpline(points, spacing);
    const float total = LoopLength(samples);
    const std::vector<Frame> frames = StripFrames(samples, total, false);
    const float hw = width * 0.5f;
    Builder b(m);
    b.BeginSubMesh();
    Strip(b, frames, -hw, hw, total, Repeats(total, width));
    b.EndSubMesh();
    b.BeginSubMesh();
    if (kerb > 0.0f) {
        // Kerb stripes: one red and one white band per two metres.
        Strip(b, frames, -hw - kerb, -hw, total, Repeats(total, 2.0f));
        Strip(b, frames, hw, hw + kerb, total, Repeats(total, 2.0f));
    }
    b.EndSubMesh();
    ComputeTangents(m);
    return {};
}

std::string BuildWall(Params& p, Mesh& m) {
    const std::vector<Vec3> points = p.Points("points", 3);
    const float width = p.Positive("width", 8.0f);
    const float offset = p.Number("offset", 1.5f);
    const float height = p.Positive("height", 1.0f);
    const float thickness = p.Positive("thickness", 0.3f);
    const float spacing = p.Positive("spacing", 2.0f);
    const std::string side = p.Text("side", "both");
    if (side != "both" && side != "left" && side != "right")
        p.Fail("side", "\"both\", \"left\" or \"right\"");
    const bool closed = p.Flag("closed", true);
    CheckSpacing(p, points, spacing);
    if (!p.error().empty()) return p.error();
    // An open wall (a guard rail along one stretch) runs from its first point to its last.
    const std::vector<SplineSample> samples =
        closed ? SampleClosedSpline(points, spacing) : SampleOpenSpline(points, spacing);
    if (samples.size() < 2) return "points: expected points apart from each other";
    const float total = closed ? LoopLength(samples) : samples.back().distance;
    // Walls stand upright whatever the slope of the road.
    const std::vector<Frame> frames = StripFrames(samples, total, true, closed);
    Builder b(m);
    const float inner = width * 0.5f + offset;
    const float sink = 0.2f;  // m below the road, so no gap shows on slopes
    for (float s : {-1.0f, 1.0f}) {
        if ((s < 0 && side == "right") || (s > 0 && side == "left")) continue;
        const float xs[2] = {inner * s, (inner + thickness) * s};
        const float faceSign[2] = {-s, s};  // inner face looks at the road
        for (int face = 0; face < 2; ++face) {
            std::uint32_t prev = 0;
            for (std::size_t i = 0; i < frames.size(); ++i) {
                const Frame& f = frames[i];
                const Vec3 n = f.side * faceSign[face];
                const Vec3 base = f.position + f.side * xs[face];
                const float u = f.distance / height;
                const auto lo = b.Vertex(base - math::kUp * sink, n, {u, 0});
                b.Vertex(base + math::kUp * height, n, {u, 1});
                if (i > 0) b.Quad(prev, lo, lo + 1, prev + 1);
                prev = lo;
            }
        }
        std::uint32_t prev = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const Frame& f = frames[i];
            const float u = f.distance / height;
            const Vec3 top = f.position + math::kUp * height;
            const auto a = b.Vertex(top + f.side * xs[0], math::kUp, {u, 0});
            b.Vertex(top + f.side * xs[1], math::kUp, {u, thickness / height});
            if (i > 0) b.Quad(prev, prev + 1, a + 1, a);
            prev = a;
        }
    }
    ComputeTangents(m);
    return {};
}

// Smooth value noise in -1..1: random heights on a square lattice of `scale` metres,
// blended with a smoothstep, plus a finer octave at half the strength.
float LatticeValue(int x, int z, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(z) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffu) / 32767.5f - 1.0f;
}
float ValueNoise(float x, float z, float scale, std::uint32_t seed) {
    const float fx = x / scale, fz = z / scale;
    const float x0 = std::floor(fx), z0 = std::floor(fz);
    const int ix = static_cast<int>(x0), iz = static_cast<int>(z0);
    auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
    const float tx = smooth(fx - x0), tz = smooth(fz - z0);
    const float a = LatticeValue(ix, iz, seed), b = LatticeValue(ix + 1, iz, seed);
    const float c = LatticeValue(ix, iz + 1, seed), d = LatticeValue(ix + 1, iz + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

float Smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The road's centre line as short straight pieces, filed in square buckets so that a grid
// vertex looks only at the pieces that can reach it.
class RoadReach {
public:
    RoadReach(const std::vector<SplineSample>& samples, Vec2 lo, Vec2 hi, float reach)
        : samples_(samples), lo_(lo), reach_(reach) {
        // Buckets at least as wide as the reach, and no more than kMaxBuckets a side.
        bucket_ = std::max(reach, std::max(hi.x - lo.x, hi.y - lo.y) / kMaxBuckets);
        nx_ = std::clamp(static_cast<int>(std::ceil((hi.x - lo.x) / bucket_)), 1, kMaxBuckets);
        nz_ = std::clamp(static_cast<int>(std::ceil((hi.y - lo.y) / bucket_)), 1, kMaxBuckets);
        buckets_.resize(static_cast<std::size_t>(nx_) * nz_);
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            const Vec3& a = samples_[i].position;
            const Vec3& b = samples_[(i + 1) % samples_.size()].position;
            const int x0 = Cell(std::min(a.x, b.x) - reach, lo_.x, nx_);
            const int x1 = Cell(std::max(a.x, b.x) + reach, lo_.x, nx_);
            const int z0 = Cell(std::min(a.z, b.z) - reach, lo_.y, nz_);
            const int z1 = Cell(std::max(a.z, b.z) + reach, lo_.y, nz_);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x)
                    buckets_[static_cast<std::size_t>(z) * nx_ + x].push_back(
                        static_cast<std::uint32_t>(i));
        }
    }
    /// About how many piece-to-vertex distances laying a grid of `dx` by `dz` cells takes.
    double Work(float dx, float dz) const {
        const double perBucket = (bucket_ / dx + 1.0) * (bucket_ / dz + 1.0);
        double work = 0.0;
        for (const auto& b : buckets_) work += perBucket * static_cast<double>(b.size());
        return work;
    }
    /// The horizontal distance from (x, z) to the nearest piece within reach and the road's
    /// height there; false when no piece is that close.
    bool Nearest(float x, float z, float& distance, float& height) const {
        const auto& bucket =
            buckets_[static_cast<std::size_t>(Cell(z, lo_.y, nz_)) * nx_ + Cell(x, lo_.x, nx_)];
        float best = reach_ * reach_;
        bool found = false;
        for (std::uint32_t i : bucket) {
            const Vec3& a = samples_[i].position;
            const Vec3& b = samples_[(i + 1) % samples_.size()].position;
            const float dx = b.x - a.x, dz = b.z - a.z;
            const float len2 = dx * dx + dz * dz;
            float t = len2 > 1e-12f ? ((x - a.x) * dx + (z - a.z) * dz) / len2 : 0.0f;
            t = std::clamp(t, 0.0f, 1.0f);
            const float ex = a.x + dx * t - x, ez = a.z + dz * t - z;
            const float d2 = ex * ex + ez * ez;
            if (d2 < best) {
                best = d2;
                height = a.y + (b.y - a.y) * t;
                found = true;
            }
        }
        distance = std::sqrt(best);
        return found;
    }

private:
    static constexpr int kMaxBuckets = 256;
    int Cell(float v, float lo, int n) const {
        const float c = std::floor((v - lo) / bucket_);
        return c <= 0.0f ? 0 : c >= static_cast<float>(n - 1) ? n - 1 : static_cast<int>(c);
    }
    const std::vector<SplineSample>& samples_;
    Vec2 lo_;
    float reach_;
    float bucket_ = 1.0f;
    int nx_ = 1, nz_ = 1;
    std::vector<std::vector<std::uint32_t>> buckets_;
};

constexpr int kMaxTerrainCells = 1024;  // per side
// Bounds on the work of laying a grid: a thousand hills over a million vertices, or a road
// packed into one corner of a fine grid, is no ground a track needs and would hang the load.
constexpr double kMaxTerrainWork = 2e8;
constexpr float kMaxTerrainSize = 100000.0f;  // m a side
constexpr float kMaxTerrainHeight = 1e6f;     // m either way

std::string BuildTerrain(Params& p, Mesh& m) {
    const Vec2 size = p.Vector2("size", Vec2(200.0f));
    const Vec2 centre = p.Vector2("centre", Vec2(0.0f));
    const float cell = p.Positive("cellSize", 4.0f);
    const std::vector<Vec4> hills = p.Rows4("hills");
    const float noise = p.Number("noise", 0.0f);
    const float noiseScale = p.Positive("noiseScale", 40.0f);
    const float roadWidth = p.Positive("roadWidth", 8.0f);
    const float shoulder = p.Number("shoulder", 2.0f);
    const float blend = p.Positive("blend", 12.0f);
    const float sink = p.Number("sink", 0.3f);
    const std::vector<Vec4> pads = p.Rows4("pads");
    const float rockSlope = p.Number("rockSlope", 35.0f);
    const float tile = p.Positive("tile", 10.0f);
    const bool dropsCells = p.Has("dropBelow");
    const float dropBelow = p.Number("dropBelow", 0.0f);
    std::vector<Vec3> road;
    if (p.Has("road")) road = p.Points("road", 3);
    if (!(size.x > 0.0f && size.y > 0.0f && size.x <= kMaxTerrainSize && size.y <= kMaxTerrainSize))
        p.Fail("size", "[x, z] above 0 and at most 100 km");
    if (!(std::abs(centre.x) <= 1e6f && std::abs(centre.y) <= 1e6f))
        p.Fail("centre", "[x, z] within 1000 km of the origin");
    if (shoulder < 0.0f) p.Fail("shoulder", "a width of 0 or more");
    if (!(rockSlope >= 0.0f && rockSlope <= 90.0f)) p.Fail("rockSlope", "degrees from 0 to 90");
    for (const Vec4& h : hills)
        if (!(h.w > 0.0f)) p.Fail("hills", "rows [x, z, height, radius] with a radius above 0");
    for (const Vec4& pad : pads)
        if (!(pad.w >= 0.0f)) p.Fail("pads", "rows [x, y, z, radius] with a radius of 0 or more");
    const double across = std::ceil(size.x / cell), along = std::ceil(size.y / cell);
    if (!(across <= kMaxTerrainCells && along <= kMaxTerrainCells))
        p.Fail("cellSize", "at most " + std::to_string(kMaxTerrainCells) +
                               " cells along each side of the size");
    if (!road.empty()) CheckSpacing(p, road, 2.0f);
    const double vertices = (across + 1.0) * (along + 1.0);
    if (vertices * static_cast<double>(hills.size() + pads.size() + 1) > kMaxTerrainWork)
        p.Fail("hills", "fewer hills and pads, or a coarser cellSize, for a grid this fine");
    if (!p.error().empty()) return p.error();

    const int nx = std::max(1, static_cast<int>(across)), nz = std::max(1, static_cast<int>(along));
    const Vec2 lo = centre - size * 0.5f, hi = centre + size * 0.5f;
    const float dx = size.x / nx, dz = size.y / nz;
    const std::vector<SplineSample> samples =
        road.empty() ? std::vector<SplineSample>{} : SampleClosedSpline(road, 2.0f);
    const float inner = roadWidth * 0.5f + shoulder;
    const RoadReach reach(samples, lo, hi, inner + blend);
    if (reach.Work(dx, dz) > kMaxTerrainWork)
        return "road: expected a road the grid can lie along in time: fewer points near each "
               "other, a narrower reach (shoulder, blend) or a coarser cellSize";

    auto heightAt = [&](float x, float z) {
        float h = noise != 0.0f ? noise * (ValueNoise(x, z, noiseScale, 1) +
                                           0.5f * ValueNoise(x, z, noiseScale * 0.37f, 2))
                                : 0.0f;
        for (const Vec4& hill : hills) {
            const float ddx = x - hill.x, ddz = z - hill.y;
            h += hill.z * std::exp(-(ddx * ddx + ddz * ddz) / (hill.w * hill.w));
        }
        // A pad first and the road after it, so that where a road runs onto a pad the
        // ground stays below the road.
        for (const Vec4& pad : pads) {
            const float ddx = x - pad.x, ddz = z - pad.z;
            const float w =
                1.0f - Smoothstep(pad.w, pad.w + blend, std::sqrt(ddx * ddx + ddz * ddz));
            h += (pad.y - sink - h) * w;
        }
        // Flat just below the road out to the shoulder, then back to the hills over `blend`:
        // the road is cut into a slope above it and built up over a drop below it.
        float d = 0.0f, roadY = 0.0f;
        if (!samples.empty() && reach.Nearest(x, z, d, roadY)) {
            const float w = 1.0f - Smoothstep(inner, inner + blend, d);
            h += (roadY - sink - h) * w;
        }
        return h;
    };

    const std::size_t row = static_cast<std::size_t>(nx) + 1;
    std::vector<float> heights(row * (static_cast<std::size_t>(nz) + 1));
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) heights[j * row + i] = heightAt(lo.x + dx * i, lo.y + dz * j);
    for (float h : heights)
        if (!(std::abs(h) <= kMaxTerrainHeight))
            return "hills: expected heights within 1000 km either way";
    auto at = [&](int i, int j) {
        return heights[std::clamp(j, 0, nz) * row + std::clamp(i, 0, nx)];
    };

    Builder b(m);
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            const float x = lo.x + dx * i, z = lo.y + dz * j;
            // The normal across the neighbouring vertices (one-sided at the edges).
            const float sx = (at(i + 1, j) - at(i - 1, j)) / (dx * ((i > 0) + (i < nx)));
            const float sz = (at(i, j + 1) - at(i, j - 1)) / (dz * ((j > 0) + (j < nz)));
            b.Vertex({x, at(i, j), z}, math::Normalize(Vec3(-sx, 1.0f, -sz)), {x / tile, z / tile});
        }
    // Each cell as two triangles, the gentle ones first and the steep ones after them.
    const float steepY = std::cos(rockSlope * math::kPi / 180.0f);
    auto steep = [&](std::uint32_t a, std::uint32_t c, std::uint32_t d) {
        const Vec3 n = math::Normalize(
            math::Cross(m.vertices[c] - m.vertices[a], m.vertices[d] - m.vertices[a]));
        return std::abs(n.y) < steepY;
    };
    for (bool rock : {false, true}) {
        b.BeginSubMesh();
        for (int j = 0; j < nz; ++j)
            for (int i = 0; i < nx; ++i) {
                const auto v0 = static_cast<std::uint32_t>(j * row + i);
                const std::uint32_t v1 = v0 + 1, v2 = v0 + static_cast<std::uint32_t>(row) + 1,
                                    v3 = v0 + static_cast<std::uint32_t>(row);
                // A backdrop leaves out the cells lying wholly under the ground in front of it.
                if (dropsCells && std::max({m.vertices[v0].y, m.vertices[v1].y, m.vertices[v2].y,
                                            m.vertices[v3].y}) < dropBelow)
                    continue;
                if (steep(v0, v1, v2) == rock) b.Triangle(v0, v1, v2);
                if (steep(v0, v2, v3) == rock) b.Triangle(v0, v2, v3);
            }
        b.EndSubMesh();
    }
    ComputeTangents(m);
    return {};
}

using Build = std::string (*)(Params&, Mesh&);
void Add(const char* name, Build build) {
    MeshLibrary::Register(name, [build](const Json& j, Mesh& out) {
        Params p(j);
        return build(p, out);
    });
}

}  // namespace

Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

namespace {
Vec3 CatmullRomSlope(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    const float t2 = t * t;
    return 0.5f * ((-p0 + p2) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t +
                   3.0f * (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t2);
}
}  // namespace

namespace {
// Samples the Catmull-Rom segments ext[i + 1]..ext[i + 2] for i below `segments`, each
// about every `spacing` metres (the segment's own end is the next one's start).
std::vector<SplineSample> SampleSegments(const std::vector<Vec3>& ext, std::size_t segments,
                                         float spacing) {
    std::vector<SplineSample> out;
    float distance = 0.0f;
    Vec3 last{0.0f};
    for (std::size_t i = 0; i < segments; ++i) {
        const Vec3& p0 = ext[i];
        const Vec3& p1 = ext[i + 1];
        const Vec3& p2 = ext[i + 2];
        const Vec3& p3 = ext[i + 3];
        float length = 0.0f;
        Vec3 prev = p1;
        for (int k = 1; k <= 16; ++k) {
            const Vec3 q = CatmullRom(p0, p1, p2, p3, k / 16.0f);
            length += math::Distance(prev, q);
            prev = q;
        }
        const int steps = std::max(1, static_cast<int>(std::ceil(length / spacing)));
        for (int k = 0; k < steps; ++k) {
            const float t = static_cast<float>(k) / steps;
            SplineSample s;
            s.position = CatmullRom(p0, p1, p2, p3, t);
            s.tangent = math::Normalize(CatmullRomSlope(p0, p1, p2, p3, t));
            if (math::Length(s.tangent) < 0.5f) s.tangent = math::Normalize(p2 - p1);
            if (!out.empty()) distance += math::Distance(last, s.position);
            s.distance = distance;
            last = s.position;
            out.push_back(s);
        }
    }
    return out;
}
}  // namespace

std::vector<SplineSample> SampleClosedSpline(const std::vector<Vec3>& points, float spacing) {
    const std::size_t n = points.size();
    if (n < 2 || !(spacing > 0.0f)) return {};
    // The loop's points with the last one before the first and the first two after the
    // last, so every segment has its neighbours.
    std::vector<Vec3> ext;
    ext.reserve(n + 3);
    ext.push_back(points[n - 1]);
    ext.insert(ext.end(), points.begin(), points.end());
    ext.push_back(points[0]);
    ext.push_back(points[1 % n]);
    return SampleSegments(ext, n, spacing);
}

std::vector<SplineSample> SampleOpenSpline(const std::vector<Vec3>& points, float spacing) {
    const std::size_t n = points.size();
    if (n < 2 || !(spacing > 0.0f)) return {};
    // Mirrored points beyond both ends keep the curve heading straight on at its ends.
    std::vector<Vec3> ext;
    ext.reserve(n + 2);
    ext.push_back(points[0] * 2.0f - points[1]);
    ext.insert(ext.end(), points.begin(), points.end());
    ext.push_back(points[n - 1] * 2.0f - points[n - 2]);
    std::vector<SplineSample> out = SampleSegments(ext, n - 1, spacing);
    SplineSample end;
    end.position = points[n - 1];
    end.tangent = math::Normalize(points[n - 1] - points[n - 2]);
    if (math::Length(end.tangent) < 0.5f && !out.empty()) end.tangent = out.back().tangent;
    end.distance = out.empty()
                       ? 0.0f
                       : out.back().distance + math::Distance(out.back().position, end.position);
    out.push_back(end);
    return out;
}

void RegisterAll() {
    Add("box", BuildBox);
    Add("bevelledBox", BuildBevelledBox);
    Add("cylinder", BuildCylinder);
    Add("sphere", BuildSphere);
    Add("plane", BuildPlane);
    Add("road", BuildRoad);
    Add("wall", BuildWall);
    Add("ramp", BuildRamp);
    Add("star", BuildStar);
    Add("terrain", BuildTerrain);
}

// The shapes are there for every program that links the renderer, before any scene loads.
[[maybe_unused]] static const bool kShapesRegistered = (RegisterAll(), true);

}  // namespace shapes
