/*
 * Drives scene switching through the static SceneManager calls while the fixture steps the engine
 * frame by frame. Start builds a SceneManagerSystem over the test build list and loads scene 0; a
 * test then requests another load, steps frames and compares the scene name, the operation's
 * isDone and the captured log. Loads are tried both finishing within one frame and parsing in the
 * background over several. The system must exist before the static calls can load anything, and
 * the last test shows what they do without one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "scene/Probe.h"
#include "support/SceneFixture.h"

namespace {

std::string DataDir() {
    const char* root = std::getenv("KORAVEN_ROOT");
    return std::string(root && *root ? root : ".") + "/tests/data/scene";
}

// Loads a scene from inside a frame, then keeps recording the calls it still gets.
class Switcher final : public Component {
public:
    int sceneIndex = 1;
    bool async = false;
    // Not owned; it must outlive the component, because OnDestroy still writes to it. Null turns
    // recording off.
    std::vector<std::string>* calls = nullptr;
    std::shared_ptr<AsyncOperation> op;

    // Records the call before looking at requested_, so any further frame the old scene received
    // after its request would show up as an extra "frame".
    void OnFrame() override {
        if (calls) calls->push_back("frame");
        if (requested_) return;
        requested_ = true;
        if (async) {
            op = SceneManager::LoadSceneAsync(sceneIndex);
        } else {
            Result<void> r = SceneManager::LoadScene(sceneIndex);
            if (!r) Log::Line(r.error());
        }
    }
    void OnLateFrame() override {
        if (calls) calls->push_back("late");
    }
    void OnDestroy() override {
        if (calls) calls->push_back("destroy");
    }

private:
    bool requested_ = false;
};
KORAVEN_COMPONENT(Switcher);

class SceneManagerTest : public ::testing::Test {
protected:
    // The sink writes into this object's log, so TearDown must remove it before the object goes
    // away.
    void SetUp() override {
        Log::SetEcho(false);
        sink_ = Log::AddSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        Log::RemoveSink(sink_);
        Log::SetEcho(true);
    }

    /// A scene manager over the test build list (first, second, broken), in `first`.
    void Start(bool finishInSameFrame) {
        Result<BuildList> list = BuildList::ReadFile(DataDir() + "/build.json", DataDir());
        ASSERT_TRUE(list) << list.error();
        // The static SceneManager calls reach this system from here on, so it is built before
        // LoadScene below.
        scenes = std::make_unique<SceneManagerSystem>(
            fixture.engine, SceneManagerSettings{.assetsDir = DataDir(),
                                                 .buildList = std::move(list.value()),
                                                 .finishInSameFrame = finishInSameFrame});
        // Called outside a frame, LoadScene switches at once, so the name can be checked without a
        // step. From inside OnFrame the switch waits until the frame is over.
        Result<void> r = SceneManager::LoadScene(0);
        ASSERT_TRUE(r) << r.error();
        ASSERT_EQ(fixture.scene().name(), "First");
    }

    /// One frame, with a pause as between real frames so that a background parse can
    /// make progress.
    void Frame() {
        fixture.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    /// Frames until the operation is done, at most `limit`.
    void StepUntilDone(const std::shared_ptr<AsyncOperation>& op, int limit = 1000) {
        // The limit turns a load that never finishes into a failed check instead of a hang; 1000
        // frames sleep for at least 2 seconds.
        for (int frames = 0; !op->isDone && frames < limit; ++frames) Frame();
    }

    SceneFixture fixture;
    // Declared after the fixture and so destroyed before it, while the engine it was given still
    // exists.
    std::unique_ptr<SceneManagerSystem> scenes;
    std::vector<std::string> log;

private:
    int sink_ = 0;
};

TEST_F(SceneManagerTest, StartsInTheSceneLoadedAtOnce) {
    Start(true);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
    EXPECT_EQ(SceneManager::sceneCount(), 3);
    EXPECT_FALSE(SceneManager::IsLoading());
}

// With finishInSameFrame set, a single step must complete the load, yet the request itself changes
// nothing: the old scene stays until that step.
TEST_F(SceneManagerTest, AsyncLoadIsDoneOnceTheNewSceneIsInPlace) {
    Start(true);
    std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(1);
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->isDone);
    EXPECT_TRUE(SceneManager::IsLoading());
    EXPECT_EQ(fixture.scene().name(), "First") << "nothing changes before the frame ends";

    fixture.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_FALSE(SceneManager::IsLoading());
    EXPECT_EQ(fixture.scene().name(), "Second");
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
    GameObject* finish = fixture.scene().FindPath("Finish");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->GetComponent<Probe>()->setUps, 1);
}

TEST_F(SceneManagerTest, BackgroundLoadKeepsTheOldSceneRunningUntilTheSwitch) {
    Start(false);
    std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(1);
    // While isDone is false the old scene must still be in place, so the flag may not lag behind
    // the switch by even one frame.
    for (int frames = 0; !op->isDone && frames < 1000; ++frames) {
        EXPECT_TRUE(SceneManager::IsLoading());
        EXPECT_EQ(fixture.scene().name(), "First");
        Frame();
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_FALSE(SceneManager::IsLoading());
    EXPECT_EQ(fixture.scene().name(), "Second");
}

TEST_F(SceneManagerTest, BrokenFileAtRunTimeKeepsTheCurrentScene) {
    for (bool sameFrame : {true, false}) {
        SCOPED_TRACE(sameFrame ? "finishing in the same frame" : "parsing in the background");
        // The log is shared by both rounds, and the count of one line below holds only if each
        // round starts empty.
        log.clear();
        Start(sameFrame);
        GameObject* ground = fixture.scene().FindPath("Ground");
        std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(2);
        // Waits on IsLoading and not on isDone, which stays false after a failure and would use up
        // all 1000 frames.
        for (int i = 0; i < 1000 && SceneManager::IsLoading(); ++i) Frame();
        EXPECT_FALSE(SceneManager::IsLoading());
        EXPECT_FALSE(op->isDone) << "a failed load never completes";
        EXPECT_EQ(fixture.scene().name(), "First");
        EXPECT_EQ(fixture.scene().FindPath("Ground"), ground) << "the same objects live on";
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("broken.json:7:"), std::string::npos) << log[0];
        // Without this, the next Start would construct a new system before its assignment
        // destroyed the old one.
        scenes.reset();
    }
}

// The build list has 3 scenes, so 7 is out of range. The caller still gets an operation to hold,
// and stepping 3 frames shows that the error is logged once and not every frame.
TEST_F(SceneManagerTest, IndexOutsideTheBuildListIsLoggedAndIgnored) {
    Start(true);
    std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(7);
    fixture.Step(3);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(fixture.scene().name(), "First");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("7"), std::string::npos);
}

// The second request replaces the first while that one may still be parsing. Both the name and the
// absence of Finish, an object of the second scene, show that the dropped load was never put in
// place.
TEST_F(SceneManagerTest, LaterRequestWins) {
    Start(false);
    std::shared_ptr<AsyncOperation> first = SceneManager::LoadSceneAsync(1);
    std::shared_ptr<AsyncOperation> second = SceneManager::LoadSceneAsync(0);
    StepUntilDone(second);
    EXPECT_TRUE(second->isDone);
    EXPECT_FALSE(first->isDone);
    EXPECT_EQ(fixture.scene().name(), "First");
    EXPECT_EQ(fixture.scene().FindPath("Finish"), nullptr);
}

// The scene must not be replaced while its components are being called. The expected calls show
// the order: the requesting frame runs through OnLateFrame, and only then is the old scene
// destroyed, with no second frame in between. LoadScene and LoadSceneAsync must behave alike here.
TEST_F(SceneManagerTest, LoadsStartedByAComponentFinishTheFrameFirst) {
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "LoadSceneAsync" : "LoadScene");
        Start(true);
        std::vector<std::string> calls;
        GameObject* go = fixture.scene().CreateObject("Switch");
        Switcher* switcher = go->AddComponent<Switcher>();
        switcher->async = async;
        switcher->calls = &calls;
        fixture.Step();
        EXPECT_EQ(calls, (std::vector<std::string>{"frame", "late", "destroy"}));
        EXPECT_EQ(fixture.scene().name(), "Second");
        EXPECT_TRUE(log.empty()) << log.front();
        scenes.reset();
    }
}

TEST(SceneManagerWithout, ASystemLogsAndReturnsAnOperationThatNeverCompletes) {
    SceneFixture fixture;
    std::vector<std::string> log;
    Log::SetEcho(false);
    const int sink = Log::AddSink([&](const std::string& line) { log.push_back(line); });
    std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(1);
    fixture.Step();
    // Removed before the assertions, since a fatal one returns early and would leave the sink
    // pointing at a local log that is gone.
    Log::RemoveSink(sink);
    Log::SetEcho(true);
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->isDone);
    EXPECT_FALSE(SceneManager::IsLoading());
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(fixture.scene().name(), "Test");
}

}  // namespace
