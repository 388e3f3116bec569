#pragma once
// What a draw list puts on screen, taken apart into world-space triangles with everything
// the shader reads for each corner (place, normal, colour, texture coordinates) and the
// surface's look. Two lists that draw the same picture give the same triangles, however
// their surfaces are split into draw calls; this is how joined scenery is checked against
// the same scene drawn one renderer at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Material.h"

namespace drawn {

struct Corner {
    Vec3 position{0.0f};
    Vec3 normal{0.0f};  ///< unit
    Color color;        ///< vertex colour × material colour
    Vec2 uv{0.0f};      ///< × texture scale
};

struct Triangle {
    std::array<Corner, 3> corners;  ///< facing the front, smallest corner first
    std::string texture;
    Color emission;
    float smoothness = 0.0f;
    bool doubleSided = false;
    bool receiveShadows = true;
};

/// Whether all three corners lie outside one side of the volume `viewProj` shows: such a
/// triangle puts nothing on screen (or in the shadow map), drawn or not.
inline bool OutsideView(const Mat4& viewProj, const Triangle& tri) {
    Vec4 clip[3];
    for (int k = 0; k < 3; ++k) clip[k] = viewProj * Vec4(tri.corners[k].position, 1.0f);
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            bool allOut = true;
            for (const Vec4& c : clip) allOut = allOut && side * c[axis] > c.w;
            if (allOut) return true;
        }
    return false;
}

/// The triangles of the items that reach into the volume `viewProj` shows, each turned to
/// face its front.
inline std::vector<Triangle> Triangles(const DrawList& list, const std::vector<DrawItem>& items,
                                       const Mat4& viewProj) {
    std::vector<Triangle> out;
    for (const DrawItem& item : items) {
        const Mesh& mesh = *list.meshes[item.mesh].mesh;
        const Material& m = *item.material;
        const Mat3 normalMat = glm::inverseTranspose(Mat3(item.model));
        const bool mirrored = glm::determinant(Mat3(item.model)) < 0.0f;
        for (std::uint32_t t = item.first; t + 2 < item.first + item.count; t += 3) {
            Triangle tri{.texture = m.texture,
                         .emission = m.emission,
                         .smoothness = m.smoothness,
                         .doubleSided = m.doubleSided,
                         .receiveShadows = item.receiveShadows};
            // A joined mesh adds each vertex's own shine and glow to its material's (the
            // shader takes the triangle's last corner's).
            if (mesh.surfaces.size() == mesh.vertices.size()) {
                const Vec4& own = mesh.surfaces[mesh.indices[t + 2]];
                tri.smoothness += own.x;
                tri.emission = {m.emission.r + own.y, m.emission.g + own.z, m.emission.b + own.w,
                                m.emission.a};
            }
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t i = mesh.indices[t + (mirrored && k ? 3 - k : k)];
                Corner& c = tri.corners[k];
                c.position = Vec3(item.model * Vec4(mesh.vertices[i], 1.0f));
                const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
                c.normal = glm::normalize(normalMat * n);
                const Color vc = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
                c.color = {vc.r * m.color.r, vc.g * m.color.g, vc.b * m.color.b, vc.a * m.color.a};
                c.uv = (i < mesh.uv.size() ? mesh.uv[i] : Vec2(0.0f)) * m.textureScale;
            }
            if (!OutsideView(viewProj, tri)) out.push_back(tri);
        }
    }
    return out;
}

inline bool Near(float a, float b, float tolerance) {
    return std::abs(a - b) <= tolerance * std::max(1.0f, std::abs(a));
}

inline bool SameCorner(const Corner& e, const Corner& a) {
    constexpr float kTol = 1e-4f;
    for (int i = 0; i < 3; ++i)
        if (!Near(e.position[i], a.position[i], kTol) || !Near(e.normal[i], a.normal[i], kTol))
            return false;
    return Near(e.color.r, a.color.r, kTol) && Near(e.color.g, a.color.g, kTol) &&
           Near(e.color.b, a.color.b, kTol) && Near(e.color.a, a.color.a, kTol) &&
           Near(e.uv.x, a.uv.x, kTol) && Near(e.uv.y, a.uv.y, kTol);
}

/// The same surface: the same look and the same corners, in the same turn (starting
/// from any of them).
inline bool SameTriangle(const Triangle& e, const Triangle& a) {
    if (e.texture != a.texture || e.emission != a.emission || e.smoothness != a.smoothness ||
        e.doubleSided != a.doubleSided || e.receiveShadows != a.receiveShadows)
        return false;
    for (int start = 0; start < 3; ++start) {
        bool same = true;
        for (int k = 0; k < 3 && same; ++k)
            same = SameCorner(e.corners[k], a.corners[(start + k) % 3]);
        if (same) return true;
    }
    return false;
}

inline float MiddleX(const Triangle& t) {
    return (t.corners[0].position.x + t.corners[1].position.x + t.corners[2].position.x) / 3.0f;
}

/// Empty when every expected triangle is drawn once among the actual ones and no other
/// is; else the first expected one that is missing.
inline std::string Difference(const std::vector<Triangle>& expected, std::vector<Triangle> actual) {
    std::ostringstream why;
    if (expected.size() != actual.size()) {
        why << expected.size() << " triangles expected, " << actual.size() << " drawn";
        return why.str();
    }
    std::sort(actual.begin(), actual.end(),
              [](const Triangle& a, const Triangle& b) { return MiddleX(a) < MiddleX(b); });
    std::vector<float> middles;
    for (const Triangle& t : actual) middles.push_back(MiddleX(t));
    std::vector<bool> used(actual.size(), false);
    for (const Triangle& e : expected) {
        const float x = MiddleX(e);
        const float reach = 1e-3f * std::max(1.0f, std::abs(x));
        bool found = false;
        for (auto i = static_cast<std::size_t>(
                 std::lower_bound(middles.begin(), middles.end(), x - reach) - middles.begin());
             i < actual.size() && middles[i] <= x + reach && !found; ++i)
            if (!used[i] && SameTriangle(e, actual[i])) used[i] = found = true;
        if (!found) {
            const Vec3 p = e.corners[0].position;
            why << "a triangle at (" << p.x << ", " << p.y << ", " << p.z << ") of texture \""
                << e.texture << "\", smoothness " << e.smoothness << " and colour "
                << e.corners[0].color.r << "," << e.corners[0].color.g << ","
                << e.corners[0].color.b << " is not drawn as it should be";
            return why.str();
        }
    }
    return {};
}

/// Empty when both lists put the same surfaces on screen and the same shadows in the
/// shadow map; else what differs.
inline std::string Difference(const DrawList& expected, const DrawList& actual) {
    for (auto part : {&DrawList::opaque, &DrawList::transparent, &DrawList::shadowCasters}) {
        const bool shadows = part == &DrawList::shadowCasters;
        const Mat4& volume = shadows ? expected.shadowViewProj : expected.viewProj;
        const std::string why = Difference(Triangles(expected, expected.*part, volume),
                                           Triangles(actual, actual.*part, volume));
        if (!why.empty()) {
            const char* name = part == &DrawList::opaque        ? "opaque: "
                               : part == &DrawList::transparent ? "transparent: "
                                                                : "shadows: ";
            return name + why;
        }
    }
    return {};
}

}  // namespace drawn
