// Which engine and which scene the game's static calls reach: the scene being set up during
// a scene change, and each of two engines running side by side.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsStoreSystem.h"
#include "support/SceneFixture.h"

namespace {

std::string DataDir() {
    const char* root = std::getenv("KORAVEN_ROOT");
    return std::string(root && *root ? root : ".") + "/tests/data/scene";
}

/// Casts a ray straight down from 10 m up when set up, as a track's set-up that looks for
/// the road under a spawn point does.
class GroundProbe final : public Component {
public:
    static inline std::string lastHit;  ///< the object hit, "" for nothing
    static inline int setUps = 0;
    static void Describe(TypeInfo&) {}
    void OnSetUp() override {
        ++setUps;
        RaycastHit hit;
        lastHit = Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100.0f) && hit.gameObject()
                      ? hit.gameObject()->name
                      : "";
    }
};
KORAVEN_COMPONENT(GroundProbe);

/// Loads the probe's scene file from inside a frame: it is built and set up at the end of
/// that frame, while the old scene is still the engine's, and then replaces it (the way
/// every scene change during play goes, asynchronous ones included).
class ProbeLoader final : public Component {
public:
    static void Describe(TypeInfo&) {}
    void OnFrame() override {
        if (requested_) return;
        requested_ = true;
        Result<void> r = SceneManager::LoadSceneFile(DataDir() + "/scenes/ground_probe.json");
        EXPECT_TRUE(r) << r.error();
    }

private:
    bool requested_ = false;
};
KORAVEN_COMPONENT(ProbeLoader);

TEST(SceneChange, TheIncomingScenesSetUpRayCastsIntoItsOwnWorld) {
    SceneFixture f;
    Result<BuildList> list = BuildList::ReadFile(DataDir() + "/build.json", DataDir());
    ASSERT_TRUE(list) << list.error();
    SceneManagerSystem scenes(f.engine, SceneManagerSettings{.assetsDir = DataDir(),
                                                             .buildList = std::move(list.value()),
                                                             .finishInSameFrame = true});
    // The scene on screen has ground under the origin.
    GameObject* terrain = f.Make("Terrain");
    terrain->AddComponent<BoxCollider>()->size = {50, 1, 50};
    f.Step(3);
    {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100.0f));
        ASSERT_EQ(hit.gameObject(), terrain) << "the old scene's ground is there to be hit";
    }

    GroundProbe::setUps = 0;
    GroundProbe::lastHit = "not set up";
    f.Make("Yukleyici")->AddComponent<ProbeLoader>();
    f.Step(2);  // the load is asked for in this frame and switches at its end
    ASSERT_EQ(f.scene().name(), "Incoming");
    EXPECT_EQ(GroundProbe::setUps, 1);
    EXPECT_EQ(GroundProbe::lastHit, "") << "the incoming scene has no ground to hit";
}

/// Reads, every frame, what its engine's static calls give it.
class Reader final : public Component {
public:
    static void Describe(TypeInfo&) {}
    float time = 0.0f;
    bool space = false;
    int points = -1;
    bool ground = false;
    void OnFrame() override {
        time = Time::time();
        space = Input::GetKey(KeyCode::Space);
        points = SettingsStore::GetInt("Puan");
        RaycastHit hit;
        ground = Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100.0f);
        SettingsStore::SetInt("Puan", points + 1);
    }
};
KORAVEN_COMPONENT(Reader);

struct Side {
    SceneFixture f;
    InputSystem input;
    SettingsStoreSystem store;
    Reader* reader = nullptr;
    Side(int points, bool withGround) {
        f.engine.AddSystem(input);
        f.engine.AddSystem(store);
        store.table().Set("Puan", points);
        if (withGround) f.Make("Zemin")->AddComponent<BoxCollider>()->size = {50, 1, 50};
        reader = f.Make("Okuyucu")->AddComponent<Reader>();
    }
};

TEST(Engines, TwoRunSideBySideEachWithItsOwnClockInputStoreAndWorld) {
    Side a(100, true);
    Side b(7, false);
    a.input.SetKey(KeyCode::Space, true);
    for (int i = 0; i < 3; ++i) {
        a.f.Step(1, 0.1f);
        b.f.Step(2, 0.01f);
    }
    EXPECT_FLOAT_EQ(a.reader->time, 0.3f);
    EXPECT_FLOAT_EQ(b.reader->time, 0.06f);
    EXPECT_TRUE(a.reader->space);
    EXPECT_FALSE(b.reader->space) << "a key held in one engine is not held in the other";
    EXPECT_EQ(a.reader->points, 102);
    EXPECT_EQ(b.reader->points, 12);
    EXPECT_TRUE(a.reader->ground);
    EXPECT_FALSE(b.reader->ground) << "each engine's scene has its own physics world";
    EXPECT_EQ(a.f.engine.clock().frameCount, 3);
    EXPECT_EQ(b.f.engine.clock().frameCount, 6);
}

TEST(Engines, OutsideAnyEngineCallTheClocksHaveNotStarted) {
    {
        SceneFixture f;
        f.Step(5);
        EXPECT_GT(Time::time(), 0.0f) << "inside the fixture's call";
    }
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Time::SetTimeScale(0.5f);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "nothing to slow down";
    EXPECT_EQ(EngineCall::engine(), nullptr);
    EXPECT_EQ(EngineCall::scene(), nullptr);
}

}  // namespace
