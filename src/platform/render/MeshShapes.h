#pragma once
// The mesh shapes scene files can name ({"shape": "box", "size": [2, 1, 4]}), and the
// closed spline the road and its walls follow. Triangles wind counter-clockwise seen
// from outside: in this left-handed world (c - a) x (b - a) points outwards. The renderer
// draws only that side, unless the material is doubleSided. Normals are unit length.
//
//   box          size [x, y, z]
//   bevelledBox  size [x, y, z], bevel (m, rounded edges)
//   cylinder     radius, height, segments, axis ("x", "y" or "z")
//   sphere       radius, segments
//   plane        size [x, z], uvScale [u, v] (facing up)
//   road         points [[x, y, z]...], width, kerbWidth, spacing: a ribbon along a closed
//                spline; sub-mesh 0 the road, 1 the kerbs on both edges; u across, v along
//   wall         points, width (road width), offset (from the road edge), height,
//                thickness, side ("both", "left", "right"), closed (false: a rail along
//                one stretch, from the first point to the last)
//   terrain      size [x, z], centre [x, z], cellSize, hills [[x, z, height, radius]...],
//                noise (m), noiseScale (m), road (the road's points), roadWidth, shoulder,
//                blend, sink, pads [[x, y, z, radius]...], rockSlope (degrees), tile (m): a
//                height grid in the object's own frame round `centre` that lies flat just
//                below the road and the pads (the road's height wins where they meet) and
//                blends into its hills away from them; sub-mesh 0 the gentle ground, 1 the
//                faces steeper than rockSlope. A shoulder wider than a cell's diagonal keeps
//                every cell that reaches the road below it. dropBelow (m): cells wholly
//                below it are left out (a backdrop round nearer ground).
//   ramp         width, length, height: a wedge rising along +Z
//   star         radius, innerRadius, points, height (thickness), axis: a flat star prism

#include <vector>

#include "platform/core/Mesh.h"

namespace shapes {

/// Registers every shape above with the MeshLibrary (done once by the render module).
void RegisterAll();

/// A closed Catmull-Rom spline through `points`, sampled about every `spacing` metres.
/// Returns positions; the first sample is not repeated at the end.
struct SplineSample {
    Vec3 position{0.0f};
    Vec3 tangent{0.0f, 0.0f, 1.0f};  ///< unit, along the direction of travel
    float distance = 0.0f;           ///< m from the first sample along the curve
};
std::vector<SplineSample> SampleClosedSpline(const std::vector<Vec3>& points, float spacing);
/// The same along an open curve from the first point to the last, both ends sampled.
std::vector<SplineSample> SampleOpenSpline(const std::vector<Vec3>& points, float spacing);
/// Catmull-Rom point on segment p1..p2 at t in 0..1.
Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t);

}  // namespace shapes
