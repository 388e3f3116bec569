// The "bodies" part of the headless report: how many rigid bodies the scene holds at exit
// and one hash of their state, so that two runs can be told apart by any change of the
// simulation, however small. The golden test of the demo lap compares it with a recorded
// value.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/AppModule.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"

namespace {

/// FNV-1a, 64 bits, fed the exact bits of floats (low byte first, so every machine agrees).
class BodyHash {
public:
    void Add(float value) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            hash_ ^= (bits >> shift) & 0xffu;
            hash_ *= 0x100000001b3ull;
        }
    }
    void Add(const Vec3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const Quat& q) {
        Add(q.x);
        Add(q.y);
        Add(q.z);
        Add(q.w);
    }
    std::string Hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
        return text;
    }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

/// Every rigid body of the subtree, active or not, in scene order (depth first, then
/// component order): world position, rotation, velocity and angular velocity.
void AddBodies(const std::vector<std::unique_ptr<GameObject>>& objects, BodyHash& hash,
               int& count) {
    for (const auto& go : objects) {
        for (const auto& c : go->components()) {
            const auto* body = dynamic_cast<const Rigidbody*>(c.get());
            if (!body) continue;
            hash.Add(go->transform().position());
            hash.Add(go->transform().rotation());
            hash.Add(body->velocity());
            hash.Add(body->angularVelocity());
            ++count;
        }
        AddBodies(go->children(), hash, count);
    }
}

class BodiesReport final : public AppModule {
public:
    const char* name() const override { return "bodies report"; }
    int order() const override { return OrderOf(ModuleOrder::Reports); }

    Result<void> Start(Engine&, const AppOptions&) override { return {}; }

    void AddToReport(Engine& engine, nlohmann::json& report) override {
        const Scene* scene = engine.scene();
        if (!scene) return;
        BodyHash hash;
        int count = 0;
        AddBodies(scene->roots(), hash, count);
        report["bodies"] = {{"count", count}, {"hash", hash.Hex()}};
    }
};

}  // namespace

KORAVEN_APP_MODULE(BodiesReport);
