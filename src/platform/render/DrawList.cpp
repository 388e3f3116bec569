#include "platform/render/DrawList.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/MeshFilter.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ScreenEffect.h"
#include "platform/render/Shaders.h"

namespace {

const Material kDefaultMaterial{.name = "Default"};

Vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

MeshSummary Summarise(const Mesh& m) {
    MeshSummary s;
    const std::size_t n = m.vertices.size();
    Vec3 lo(1e30f), hi(-1e30f);
    for (const Vec3& p : m.vertices) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    if (n) {
        s.boundsMin = lo;
        s.boundsMax = hi;
        s.centre = (lo + hi) * 0.5f;
    }
    std::size_t validCount = m.indices.size() - m.indices.size() % 3;
    for (std::size_t i = 0; i < validCount; ++i)
        if (m.indices[i] >= n) {
            validCount = 0;
            break;
        }
    s.indexCount = static_cast<std::uint32_t>(validCount);
    for (const Mesh::SubMesh& sub : m.subMeshes) {
        const std::uint32_t first = std::min<std::uint32_t>(sub.first, s.indexCount);
        const std::uint32_t count = std::min<std::uint32_t>(sub.count, s.indexCount - first);
        s.subMeshes.push_back({first, count});
    }
    if (s.subMeshes.empty()) s.subMeshes.push_back({0, s.indexCount});
    return s;
}

/// The six planes of a view volume, taken from its world-to-clip matrix; each keeps the
/// inside on its positive side.
class Frustum {
public:
    explicit Frustum(const Mat4& m) {
        const Vec4 row[4] = {{m[0][0], m[1][0], m[2][0], m[3][0]},
                             {m[0][1], m[1][1], m[2][1], m[3][1]},
                             {m[0][2], m[1][2], m[2][2], m[3][2]},
                             {m[0][3], m[1][3], m[2][3], m[3][3]}};
        for (int i = 0; i < 3; ++i) {
            planes_[2 * i] = row[3] + row[i];
            planes_[2 * i + 1] = row[3] - row[i];
        }
    }

    /// Whether a box (local bounds under `model`) may reach into the volume. The box
    /// taken round the turned bounds is larger than they are, so this never leaves out
    /// a box that is inside.
    bool MayContain(const Mat4& model, const Vec3& lo, const Vec3& hi) const {
        const Vec3 centre = Vec3(model * Vec4((lo + hi) * 0.5f, 1.0f));
        const Vec3 half = (hi - lo) * 0.5f;
        const Mat3 turn(model);
        const Vec3 extent =
            glm::abs(turn[0]) * half.x + glm::abs(turn[1]) * half.y + glm::abs(turn[2]) * half.z;
        for (const Vec4& p : planes_) {
            const Vec3 n(p);
            const float reach = glm::dot(glm::abs(n), extent);
            if (glm::dot(n, centre) + p.w + reach < 0.0f) return false;
        }
        return true;
    }

private:
    Vec4 planes_[6];
};

}  // namespace

const MeshSummary& MeshSummaries::Of(const std::shared_ptr<Mesh>& mesh) {
    Entry& e = entries_[mesh.get()];
    // The address of a freed mesh may have been taken by a new one.
    if (e.source.expired() || e.version != mesh->version) {
        e.source = mesh;
        e.version = mesh->version;
        e.summary = Summarise(*mesh);
    }
    return e.summary;
}

void MeshSummaries::ForgetDead() {
    std::erase_if(entries_, [](const auto& kv) { return kv.second.source.expired(); });
}

void DrawList::Clear() {
    static const RenderSettings kDefaultLook;
    look = &kDefaultLook;
    hasCamera = false;
    screenEffect = nullptr;
    sun = nullptr;
    sunDirection = Vec3(0.0f, -1.0f, 0.0f);
    sunColor = Vec3(0.0f);
    shadows = false;
    shadowViewProj = Mat4(1.0f);
    lights.clear();
    meshes.clear();
    opaque.clear();
    transparent.clear();
    shadowCasters.clear();
    particles.clear();
}

// Fits an orthographic shadow volume round the part of the view nearest the camera and
// snaps it to whole shadow-map texels, so shadows do not shimmer as the camera moves.
Mat4 ShadowViewProj(const Vec3& sunDir, const Vec3& camPos, const Vec3& camForward, int mapSize,
                    float shadowDistance) {
    const float radius = shadowDistance * 0.6f;
    const Vec3 centre = camPos + camForward * (shadowDistance * 0.45f);
    const Vec3 up = std::abs(sunDir.y) > 0.99f ? math::kForward : math::kUp;
    const Mat4 view = glm::lookAt(Vec3(0.0f), sunDir, up);
    Vec3 c = Vec3(view * Vec4(centre, 1.0f));
    const float texel = 2.0f * radius / static_cast<float>(mapSize);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const Mat4 proj = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                 -c.z - radius - 150.0f, -c.z + radius);
    return proj * view;
}

void BuildDrawList(const Scene& scene, const Camera& camera, MeshSummaries& summaries,
                   DrawList& out) {
    out.Clear();
    if (const RenderSettings* look = scene.FindService<RenderSettings>()) out.look = look;
    out.hasCamera = true;
    const Transform& eye = camera.transform();
    const Vec3 camPos = eye.position();
    out.cameraPosition = camPos;
    out.cameraForward = eye.forward();
    out.cameraRight = eye.right();
    out.cameraUp = eye.up();
    out.viewProj = camera.projectionMatrix() * camera.viewMatrix();

    // Lights: the first enabled directional light is the sun; the point and spot lights
    // nearest the camera (by how close their reach comes) are used, up to the limit.
    for (const Light* l : scene.FindObjectsOfType<Light>()) {
        if (l->lightType == LightType::Directional) {
            if (!out.sun) out.sun = l;
        } else if (l->intensity > 0.0f && l->range > 0.0f) {
            out.lights.push_back(l);
        }
    }
    std::sort(out.lights.begin(), out.lights.end(), [&](const Light* a, const Light* c) {
        return math::Distance(a->transform().position(), camPos) - a->range <
               math::Distance(c->transform().position(), camPos) - c->range;
    });
    if (out.lights.size() > static_cast<std::size_t>(shaders::kMaxLights))
        out.lights.resize(shaders::kMaxLights);
    if (const Light* sun = out.sun) {
        out.sunDirection = math::Normalize(sun->transform().forward());
        out.sunColor = Rgb(sun->color) * sun->intensity;
        out.shadows = sun->shadows && sun->intensity > 0.0f;
    }
    if (out.shadows)
        out.shadowViewProj = ShadowViewProj(out.sunDirection, camPos, out.cameraForward,
                                            shaders::kShadowMapSize, out.look->shadowDistance);

    const Frustum view(out.viewProj);
    const Frustum shadowVolume(out.shadowViewProj);
    std::unordered_map<const Mesh*, int> meshIndex;
    for (const MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
        const MeshFilter* filter = r->GetComponent<MeshFilter>();
        if (!filter || !filter->mesh || filter->mesh->indices.empty()) continue;
        const MeshSummary& summary = summaries.Of(filter->mesh);
        if (!summary.indexCount) continue;
        const Mat4 model = r->transform().localToWorldMatrix();
        const bool seen = view.MayContain(model, summary.boundsMin, summary.boundsMax);
        const bool casts = out.shadows && r->castShadows &&
                           shadowVolume.MayContain(model, summary.boundsMin, summary.boundsMax);
        if (!seen && !casts) continue;
        auto [found, fresh] = meshIndex.try_emplace(filter->mesh.get(), 0);
        if (fresh) {
            found->second = static_cast<int>(out.meshes.size());
            out.meshes.push_back({filter->mesh, summary.indexCount});
        }
        const std::vector<Material>& mats = r->drawnMaterials();
        const float distance = math::Distance(Vec3(model * Vec4(summary.centre, 1.0f)), camPos);
        for (std::size_t s = 0; s < summary.subMeshes.size(); ++s) {
            const Mesh::SubMesh& sub = summary.subMeshes[s];
            if (!sub.count) continue;
            const Material* mat =
                mats.empty() ? &kDefaultMaterial : &mats[std::min(s, mats.size() - 1)];
            const DrawItem item{found->second, sub.first, sub.count,         mat,
                                model,         distance,  r->receiveShadows, r->castShadows};
            if (mat->blended()) {
                if (seen) out.transparent.push_back(item);
                // A solid surface faded for a while (a post in front of the car) keeps its
                // shadow, so the shadow does not blink as the fade starts and ends.
                if (casts && !mat->transparent) out.shadowCasters.push_back(item);
                continue;
            }
            if (seen) out.opaque.push_back(item);
            if (casts) out.shadowCasters.push_back(item);
        }
    }
    // Opaque surfaces sharing a texture and a mesh come one after another (fewer binds);
    // among equals scene order holds, so the same scene always draws the same way.
    std::stable_sort(out.opaque.begin(), out.opaque.end(),
                     [](const DrawItem& x, const DrawItem& y) {
                         if (x.material->texture != y.material->texture)
                             return x.material->texture < y.material->texture;
                         return x.mesh < y.mesh;
                     });
    std::stable_sort(out.transparent.begin(), out.transparent.end(),
                     [](const DrawItem& x, const DrawItem& y) { return x.distance > y.distance; });

    for (const ScreenEffect* e : scene.FindObjectsOfType<ScreenEffect>()) {
        if (!e->isActiveAndEnabled()) continue;
        out.screenEffect = e;
        break;
    }

    // Particles: far systems first, each one's particles back to front.
    for (const ParticleSystem* s : scene.FindObjectsOfType<ParticleSystem>())
        if (!s->particles().empty()) out.particles.push_back({s, {}});
    std::stable_sort(out.particles.begin(), out.particles.end(),
                     [&](const ParticleBatch& x, const ParticleBatch& y) {
                         return math::Distance(x.system->transform().position(), camPos) >
                                math::Distance(y.system->transform().position(), camPos);
                     });
    const Vec3 camForward = out.cameraForward;
    for (ParticleBatch& batch : out.particles) {
        for (const auto& particle : batch.system->particles()) batch.particles.push_back(&particle);
        std::sort(batch.particles.begin(), batch.particles.end(),
                  [&](const auto* x, const auto* y) {
                      return math::Dot(x->position - camPos, camForward) >
                             math::Dot(y->position - camPos, camForward);
                  });
    }
}
