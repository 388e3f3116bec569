// The game's own tracks drawn with their scenery joined show what they show drawn one
// renderer at a time, frame after frame: while the cars settle on their wheels (their
// parts are joined in the car's own space), and while a post moved in front of the car
// fades out of the way and back (it leaves its batch and is drawn alone).
#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "render/DrawnTriangles.h"
#include "support/GameScenes.h"
#include "support/SceneFixture.h"

namespace {

struct Track {
    const char* file;
    int index;
    const char* post;  ///< a thin post to move in front of the car, or null
};

class TrackBatches : public ::testing::TestWithParam<Track> {};

TEST_P(TrackBatches, JoinedSceneryDrawsWhatEachRendererDrawsAlone) {
    const Track& track = GetParam();
    SceneFixture f;
    f.engine.screen.width = 1280;
    f.engine.screen.height = 720;
    ASSERT_TRUE(LoadGameScene(f, track.file, track.index));
    StaticBatches batches;
    MeshSummaries summaries;
    DrawList joined, alone;
    int fewer = 0;
    auto compare = [&](int frame) {
        const Camera* camera = Camera::main();
        ASSERT_TRUE(camera);
        BuildDrawList(f.scene(), *camera, summaries, joined, &batches);
        BuildDrawList(f.scene(), *camera, summaries, alone);
        EXPECT_EQ(drawn::Difference(alone, joined), "") << "frame " << frame;
        if (joined.opaque.size() + joined.shadowCasters.size() <
            alone.opaque.size() + alone.shadowCasters.size())
            ++fewer;
    };
    for (int frame = 0; frame < 40; ++frame) {
        compare(frame);
        f.Step();
    }
    EXPECT_GT(fewer, 0) << "the scenery is joined into fewer draws";
    if (!track.post) return;
    GameObject* post = f.scene().Find(track.post);
    GameObject* car = f.scene().Find("Araba1");
    ASSERT_TRUE(post && car);
    const Vec3 home = post->transform().position();
    const Vec3 eye = Camera::main()->transform().position();
    const Vec3 at = (eye + car->transform().position()) * 0.5f;
    post->transform().SetPosition({at.x, home.y, at.z});
    for (int frame = 0; frame < 30; ++frame) {
        f.Step();
        compare(40 + frame);
    }
    post->transform().SetPosition(home);
    for (int frame = 0; frame < 30; ++frame) {
        f.Step();
        compare(70 + frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackBatches,
                         ::testing::Values(Track{"pist1.json", 1, "TribunDirek0"},
                                           Track{"pist2.json", 2, nullptr},
                                           Track{"pist3.json", 5, nullptr}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
