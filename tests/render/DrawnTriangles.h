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

inline bool CornerLess(const Corner& a, const Corner& b) {
    for (int i = 0; i < 3; ++i)
        if (a.position[i] != b.position[i]) return a.position[i] < b.position[i];
    return false;
}

/// The triangles of the items, each turned to face its front and started at its
/// smallest corner, sorted by place.
inline std::vector<Triangle> Triangles(const DrawList& list, const std::vector<DrawItem>& items) {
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
            // Start at the smallest corner, keeping the winding.
            const auto first = std::min_element(tri.corners.begin(), tri.corners.end(), CornerLess);
            std::rotate(tri.corners.begin(), first, tri.corners.end());
            out.push_back(tri);
        }
    }
    std::sort(out.begin(), out.end(), [](const Triangle& a, const Triangle& b) {
        for (int k = 0; k < 3; ++k) {
            if (CornerLess(a.corners[k], b.corners[k])) return true;
            if (CornerLess(b.corners[k], a.corners[k])) return false;
        }
        return false;
    });
    return out;
}

inline bool Near(float a, float b, float tolerance) {
    return std::abs(a - b) <= tolerance * std::max(1.0f, std::abs(a));
}

/// Empty when the two lists of triangles draw the same; else what differs first.
inline std::string Difference(const std::vector<Triangle>& expected,
                              const std::vector<Triangle>& actual) {
    std::ostringstream why;
    if (expected.size() != actual.size()) {
        why << expected.size() << " triangles expected, " << actual.size() << " drawn";
        return why.str();
    }
    constexpr float kTol = 1e-4f;
    for (std::size_t t = 0; t < expected.size(); ++t) {
        const Triangle& e = expected[t];
        const Triangle& a = actual[t];
        bool same = e.texture == a.texture && e.emission == a.emission &&
                    e.smoothness == a.smoothness && e.doubleSided == a.doubleSided &&
                    e.receiveShadows == a.receiveShadows;
        for (int k = 0; k < 3 && same; ++k) {
            const Corner& ec = e.corners[k];
            const Corner& ac = a.corners[k];
            for (int i = 0; i < 3; ++i)
                same = same && Near(ec.position[i], ac.position[i], kTol) &&
                       Near(ec.normal[i], ac.normal[i], kTol);
            same = same && Near(ec.color.r, ac.color.r, kTol) &&
                   Near(ec.color.g, ac.color.g, kTol) && Near(ec.color.b, ac.color.b, kTol) &&
                   Near(ec.color.a, ac.color.a, kTol) && Near(ec.uv.x, ac.uv.x, kTol) &&
                   Near(ec.uv.y, ac.uv.y, kTol);
        }
        if (!same) {
            const Vec3 p = e.corners[0].position;
            why << "triangle " << t << " at (" << p.x << ", " << p.y << ", " << p.z << ") differs";
            return why.str();
        }
    }
    return {};
}

/// Empty when both lists draw the same surfaces and shadows; else what differs.
inline std::string Difference(const DrawList& expected, const DrawList& actual) {
    for (auto part : {&DrawList::opaque, &DrawList::transparent, &DrawList::shadowCasters}) {
        const std::string why =
            Difference(Triangles(expected, expected.*part), Triangles(actual, actual.*part));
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
