#include "platform/render/DrawList.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <string_view>
#include <tuple>

#include "platform/core/GameObject.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Animator.h"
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

    /// Whether a box (taken round a surface's turned bounds, so larger than they are) may
    /// reach into the volume; never false for a box that is inside.
    bool MayContain(const math::Box& box) const {
        for (const Vec4& p : planes_) {
            const Vec3 n(p);
            const float reach = glm::dot(glm::abs(n), box.half);
            if (glm::dot(n, box.centre) + p.w + reach < 0.0f) return false;
        }
        return true;
    }

private:
    Vec4 planes_[6];
};

/// The lights of the list whose reach touches the box round a surface's bounds: bit i
/// for lights[i].
std::uint32_t LightsReaching(const std::vector<const Light*>& lights, const math::Box& box) {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const Vec3 p = lights[i]->transform().position();
        // From the light to the nearest point of the box.
        const Vec3 gap = glm::max(glm::abs(p - box.centre) - box.half, Vec3(0.0f));
        const float range = lights[i]->range;
        if (glm::dot(gap, gap) < range * range) mask |= 1u << i;
    }
    return mask;
}

/// Whether two materials draw the same (their names aside).
bool SameLook(const Material& a, const Material& b) {
    return a.color == b.color && a.texture == b.texture && a.emission == b.emission &&
           a.transparent == b.transparent && a.smoothness == b.smoothness &&
           a.textureScale == b.textureScale && a.doubleSided == b.doubleSided;
}

bool SameLooks(const std::vector<Material>& a, const std::vector<Material>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameLook(a[i], b[i])) return false;
    return true;
}

/// Whether an animator moves the object or one above it (it would leave its batch
/// at once).
bool Animated(const GameObject& go) {
    for (const GameObject* o = &go; o; o = o->parent())
        for (const auto& c : o->components())
            if (dynamic_cast<const Animator*>(c.get())) return true;
    return false;
}

/// The nearest object from this one up that carries a rigid body (the physics moves it
/// as a whole), or null.
const GameObject* BodyOf(const GameObject& go) {
    for (const GameObject* o = &go; o; o = o->parent())
        for (const auto& c : o->components())
            if (c->type().name == "Rigidbody") return o;
    return nullptr;
}

Mat4 LocalMatrix(const Transform& t) {
    return glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(Mat4(1.0f), t.localScale());
}

const Material& MaterialOf(const std::vector<Material>& mats, std::size_t sub) {
    return mats.empty() ? kDefaultMaterial : mats[std::min(sub, mats.size() - 1)];
}

/// Whether two materials can share a batch: all the same but the colour, the texture
/// scale, the smoothness and the emission. The shader multiplies the first two with the
/// vertex colours and the uv, and adds the vertex's own shine and glow to the last two, so
/// each piece's are put into its vertices instead.
bool SameBatchLook(const Material& a, const Material& b) {
    return a.texture == b.texture && a.transparent == b.transparent &&
           a.doubleSided == b.doubleSided;
}

StaticBatches::Key KeyOf(const Transform* body, int cx, int cz, const Material& m, bool receive,
                         bool cast) {
    return {body, cx, cz, m.texture, m.doubleSided, receive, cast};
}

}  // namespace

void StaticBatches::Clear() {
    scene_ = nullptr;
    members_.clear();
    batches_.clear();
    keys_.clear();
    covered_.clear();
    leftOut_.clear();
}

StaticBatches::Standing StaticBatches::StandingOf(const Member& m, std::size_t& moved) const {
    const MeshRenderer* r = m.renderer.get();
    if (!r || !r->isActiveAndEnabled()) return Standing::Changed;
    const MeshFilter* filter = r->GetComponent<MeshFilter>();
    if (!filter || filter->mesh != m.mesh || m.mesh->version != m.version) return Standing::Changed;
    if (r->receiveShadows != m.receiveShadows || r->castShadows != m.castShadows)
        return Standing::Changed;
    const Transform* t = &r->transform();
    bool anyMoved = false;
    for (std::size_t i = 0; i < m.chain.size(); ++i) {
        const auto& [joined, changes] = m.chain[i];
        if (t != joined) return Standing::Changed;
        if (t->changeCount() != changes && !anyMoved) {
            anyMoved = true;
            moved = i;
        }
        t = t->parent();
    }
    if (t != m.body) return Standing::Changed;  // moved to another parent
    if (!SameLooks(r->drawnMaterials(), m.materials)) return Standing::Changed;
    return anyMoved ? Standing::Moved : Standing::AsJoined;
}

void StaticBatches::Build(const Scene& scene, MeshSummaries& summaries) {
    Clear();
    scene_ = &scene;
    for (const MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
        const GameObject* bodyObject = BodyOf(r->gameObject());
        Add(r, bodyObject ? &bodyObject->transform() : nullptr, summaries);
    }
    for (Batch& b : batches_) Join(b, summaries);
}

bool StaticBatches::Add(const MeshRenderer* r, const Transform* body, MeshSummaries& summaries) {
    if (leftOut_.contains(r) || !r->isActiveAndEnabled()) return false;
    const MeshFilter* filter = r->GetComponent<MeshFilter>();
    if (!filter || !filter->mesh || filter->mesh->indices.empty()) return false;
    const Mesh& mesh = *filter->mesh;
    if (mesh.vertices.size() > kMaxVertices) return false;
    const MeshSummary& summary = summaries.Of(filter->mesh);
    if (!summary.indexCount) return false;
    const std::vector<Material>& mats = r->drawnMaterials();
    for (std::size_t s = 0; s < summary.subMeshes.size(); ++s)
        if (MaterialOf(mats, s).blended()) return false;
    if (Animated(r->gameObject())) return false;
    Member m;
    Mat4 model(1.0f);
    for (const Transform* t = &r->transform(); t != body; t = t->parent()) {
        m.chain.emplace_back(t, t->changeCount());
        model = LocalMatrix(*t) * model;
    }
    const math::Box box = math::BoxAround(model, summary.boundsMin, summary.boundsMax);
    const Vec3& centre = box.centre;
    const Vec3& extent = box.half;
    if (!body && std::max(extent.x, extent.z) * 2.0f > kCell) return false;
    const int cx = body ? 0 : static_cast<int>(std::floor(centre.x / kCell));
    const int cz = body ? 0 : static_cast<int>(std::floor(centre.z / kCell));
    const int index = static_cast<int>(members_.size());
    m.body = body;
    m.renderer = Ref<MeshRenderer>(const_cast<MeshRenderer*>(r));
    m.key = r;
    m.mesh = filter->mesh;
    m.version = mesh.version;
    m.model = model;
    m.materials = mats;
    m.receiveShadows = r->receiveShadows;
    m.castShadows = r->castShadows;
    for (std::size_t s = 0; s < summary.subMeshes.size(); ++s) {
        if (!summary.subMeshes[s].count) continue;
        const Material& mat = MaterialOf(mats, s);
        auto [it, fresh] =
            keys_.try_emplace(KeyOf(body, cx, cz, mat, r->receiveShadows, r->castShadows),
                              static_cast<int>(batches_.size()));
        if (fresh) {
            Batch b;
            b.material = mat;
            b.material.name = "Batch";
            b.material.color = Color::White();
            b.material.textureScale = Vec2(1.0f);
            b.material.smoothness = 0.0f;
            b.material.emission = Color::Black();
            b.receiveShadows = r->receiveShadows;
            b.castShadows = r->castShadows;
            b.body = Ref<Transform>(const_cast<Transform*>(body));
            b.hasBody = body != nullptr;
            batches_.push_back(std::move(b));
        }
        Batch& b = batches_[it->second];
        b.dirty = true;
        if (b.members.empty() || b.members.back() != index) b.members.push_back(index);
        if (m.batches.empty() || m.batches.back() != it->second) m.batches.push_back(it->second);
    }
    members_.push_back(std::move(m));
    covered_.insert(r);
    return true;
}

// Copies the pieces of the batch's members that draw with its look into one mesh, in
// world space, each piece's material colour multiplied into its vertex colours, its
// texture scale into its uv and its smoothness and emission put into its vertices; the
// triangles of a mirrored piece are turned round so all face the same way.
void StaticBatches::Join(Batch& b, MeshSummaries& summaries) {
    ++joins_;
    b.dirty = false;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Batch";
    Vec3 lo(1e30f), hi(-1e30f);
    std::vector<std::uint32_t> remap;
    for (int index : b.members) {
        const Member& m = members_[index];
        const Mesh& src = *m.mesh;
        const MeshSummary& summary = summaries.Of(m.mesh);
        const Mat3 normalMat = glm::inverseTranspose(Mat3(m.model));
        const bool mirrored = glm::determinant(Mat3(m.model)) < 0.0f;
        for (std::size_t s = 0; s < summary.subMeshes.size(); ++s) {
            const Mesh::SubMesh& sub = summary.subMeshes[s];
            const Material& mat = MaterialOf(m.materials, s);
            if (!sub.count || !SameBatchLook(mat, b.material)) continue;
            // Each piece gets its own copies of the vertices it uses (a vertex shared with
            // a piece of another colour takes that colour there).
            remap.assign(src.vertices.size(), ~0u);
            auto vertex = [&](std::uint32_t i) {
                if (remap[i] != ~0u) return remap[i];
                remap[i] = static_cast<std::uint32_t>(mesh->vertices.size());
                const Vec3 p = Vec3(m.model * Vec4(src.vertices[i], 1.0f));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
                mesh->vertices.push_back(p);
                mesh->normals.push_back(normalMat *
                                        (i < src.normals.size() ? src.normals[i] : math::kUp));
                mesh->uv.push_back((i < src.uv.size() ? src.uv[i] : Vec2(0.0f)) * mat.textureScale);
                const Color c = i < src.colors.size() ? src.colors[i] : Color::White();
                mesh->colors.push_back(
                    {c.r * mat.color.r, c.g * mat.color.g, c.b * mat.color.b, c.a * mat.color.a});
                mesh->surfaces.emplace_back(mat.smoothness, mat.emission.r, mat.emission.g,
                                            mat.emission.b);
                return remap[i];
            };
            for (std::uint32_t t = sub.first; t + 2 < sub.first + sub.count; t += 3) {
                const std::uint32_t a = vertex(src.indices[t]), c = vertex(src.indices[t + 1]),
                                    d = vertex(src.indices[t + 2]);
                mesh->indices.push_back(a);
                mesh->indices.push_back(mirrored ? d : c);
                mesh->indices.push_back(mirrored ? c : d);
            }
        }
    }
    b.indexCount = static_cast<std::uint32_t>(mesh->indices.size());
    b.boundsMin = b.indexCount ? lo : Vec3(0.0f);
    b.boundsMax = b.indexCount ? hi : Vec3(0.0f);
    b.mesh = b.indexCount ? std::move(mesh) : nullptr;
}

void StaticBatches::Update(const Scene& scene, MeshSummaries& summaries) {
    if (scene_ != &scene) {
        leftOut_.clear();
        Build(scene, summaries);
        return;
    }
    bool changed = false;
    std::vector<std::pair<const MeshRenderer*, const Transform*>> moved;
    for (std::size_t i = 0; i < members_.size(); ++i) {
        Member& m = members_[i];
        if (!m.alive) continue;
        std::size_t link = 0;
        const Standing standing = StandingOf(m, link);
        if (standing == Standing::AsJoined) continue;
        m.alive = false;
        changed = true;
        covered_.erase(m.key);
        for (int bi : m.batches) {
            Batch& b = batches_[bi];
            std::erase(b.members, static_cast<int>(i));
            b.dirty = true;
        }
        // Moved by a transform above its own (a wheel turning under its tyre and rim):
        // it is joined again in the space of that transform, with whatever else hangs
        // still under it. One that moves itself or changes otherwise is drawn alone.
        if (standing == Standing::Moved && link > 0)
            moved.emplace_back(m.key, m.chain[link].first);
        else
            leftOut_.insert(m.key);
    }
    if (!changed) return;
    for (const auto& [renderer, anchor] : moved) Add(renderer, anchor, summaries);
    for (Batch& b : batches_)
        if (b.dirty) Join(b, summaries);
}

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
                   DrawList& out, StaticBatches* batches) {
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
    if (batches) {
        batches->Update(scene, summaries);
        for (const StaticBatches::Batch& b : batches->batches()) {
            if (!b.mesh || (b.hasBody && !b.body)) continue;
            const Mat4 world = b.hasBody ? b.body->localToWorldMatrix() : Mat4(1.0f);
            const math::Box box = math::BoxAround(world, b.boundsMin, b.boundsMax);
            const bool seen = view.MayContain(box);
            const bool casts = out.shadows && b.castShadows && shadowVolume.MayContain(box);
            if (!seen && !casts) continue;
            const int mesh = static_cast<int>(out.meshes.size());
            out.meshes.push_back({b.mesh, b.indexCount});
            const float distance = math::Distance(
                Vec3(world * Vec4((b.boundsMin + b.boundsMax) * 0.5f, 1.0f)), camPos);
            const DrawItem item{mesh,
                                0,
                                b.indexCount,
                                &b.material,
                                world,
                                distance,
                                b.receiveShadows,
                                b.castShadows,
                                seen ? LightsReaching(out.lights, box) : 0u};
            if (seen) out.opaque.push_back(item);
            if (casts) out.shadowCasters.push_back(item);
        }
    }
    for (const MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
        if (batches && batches->Covers(r)) continue;
        const MeshFilter* filter = r->GetComponent<MeshFilter>();
        if (!filter || !filter->mesh || filter->mesh->indices.empty()) continue;
        const MeshSummary& summary = summaries.Of(filter->mesh);
        if (!summary.indexCount) continue;
        const Mat4 model = r->transform().localToWorldMatrix();
        const math::Box box = math::BoxAround(model, summary.boundsMin, summary.boundsMax);
        const bool seen = view.MayContain(box);
        const bool casts = out.shadows && r->castShadows && shadowVolume.MayContain(box);
        if (!seen && !casts) continue;
        auto [found, fresh] = meshIndex.try_emplace(filter->mesh.get(), 0);
        if (fresh) {
            found->second = static_cast<int>(out.meshes.size());
            out.meshes.push_back({filter->mesh, summary.indexCount});
        }
        const std::vector<Material>& mats = r->drawnMaterials();
        const float distance = math::Distance(Vec3(model * Vec4(summary.centre, 1.0f)), camPos);
        const std::uint32_t reaching = seen ? LightsReaching(out.lights, box) : 0u;
        for (std::size_t s = 0; s < summary.subMeshes.size(); ++s) {
            const Mesh::SubMesh& sub = summary.subMeshes[s];
            if (!sub.count) continue;
            const Material* mat =
                mats.empty() ? &kDefaultMaterial : &mats[std::min(s, mats.size() - 1)];
            const DrawItem item{found->second, sub.first,         sub.count,      mat,     model,
                                distance,      r->receiveShadows, r->castShadows, reaching};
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
