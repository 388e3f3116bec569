// Sound sources on the silent mixer behave as they would on a device: clips end, loops go
// on, positions advance at the source's pitch on real time, and state follows the object.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "audio/AudioTestSupport.h"
#include "platform/audio/AudioListener.h"

namespace {

// Each scene gets a silent mixer of its own, so no voice or position carries over from one test or
// table row to the next.
struct SilentScene : AudioScenario<SilentBackend> {
    SilentScene() : AudioScenario(std::make_shared<SilentBackend>()) {}
};

// A clip of 0.3 s at pitch 1.5 lasts 0.2 s of real time.
TEST(AudioSource, ClipEndsAfterItsLengthDividedByPitch) {
    struct Case {
        float length, pitch;
    };
    for (const Case c : {Case{1.0f, 1.0f}, Case{1.0f, 2.0f}, Case{0.5f, 0.5f}, Case{0.3f, 1.5f}}) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " pitch " << c.pitch);
        SilentScene s;
        AudioSource* src = s.MakeSource(Tone(c.length));
        src->pitch = c.pitch;
        src->Play();
        // Rounding up gives the frame in which the clip ends, and one less is the last frame that
        // still plays. The test stops a frame short of that and then steps twice, which takes it
        // past the end without resting on a float comparison at the boundary.
        const int lastPlayingFrame =
            static_cast<int>(std::ceil(c.length / c.pitch / SceneFixture::kFrame)) - 1;
        s.Step(lastPlayingFrame - 1);
        EXPECT_TRUE(src->isPlaying());
        // time() counts seconds of the clip, not of the clock, hence the factor of pitch.
        EXPECT_NEAR(src->time(), (lastPlayingFrame - 1) * SceneFixture::kFrame * c.pitch, 1e-3);
        s.Step(2);
        EXPECT_FALSE(src->isPlaying());
        // A clip that ran out is rewound, as after Stop.
        EXPECT_EQ(src->time(), 0.0f);
    }
}

TEST(AudioSource, LoopingClipKeepsPlayingAndWraps) {
    SilentScene s;
    AudioSource* src = s.MakeSource(Tone(0.5f), /*loop=*/true);
    src->Play();
    // 1.75 s is three and a half rounds of a 0.5 s clip, which leaves the position at 0.25 s.
    s.Simulate(1.75f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.25f, 0.02f);

    // From 0.25 s another 0.25 s remain, so 0.3 s is enough to pass the end.
    src->loop = false;  // the clip now ends at its next end
    s.Simulate(0.3f);
    EXPECT_FALSE(src->isPlaying());
}

// Volume is held between 0 and 1 as it is set, and NaN becomes 0, so a bad value cannot reach the
// mixer as a gain.
TEST(AudioSource, VolumeClampsToFullAndSilent) {
    struct Case {
        float set, read;
    };
    SilentScene s;
    AudioSource* src = s.MakeSource(Tone(1.0f));
    for (const Case c : {Case{2.0f, 1.0f}, Case{-0.5f, 0.0f}, Case{0.3f, 0.3f}, Case{NAN, 0.0f}}) {
        src->volume = c.set;
        EXPECT_EQ(static_cast<float>(src->volume), c.read) << "set " << c.set;
        EXPECT_EQ(AudioSystem::ParamsFor(*src, 1.0f).gain, c.read);
    }
    src->volume = 0.8f;
    // The factor passed in multiplies the source's volume: 0.8 * 0.5 = 0.4. The master volume
    // below acts the same way, which is why 1.0 with a master of 0.5 gives 0.4 again.
    EXPECT_FLOAT_EQ(AudioSystem::ParamsFor(*src, 0.5f).gain, 0.4f);
    s.audio.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(AudioSystem::ParamsFor(*src, 1.0f).gain, 0.4f);
}

// Play and Stop both rewind at once, without waiting for the next frame. After Stop the position
// stays at 0 however much time passes.
TEST(AudioSource, StopRewindsAndPlayStartsOver) {
    SilentScene s;
    AudioSource* src = s.MakeSource(Tone(2.0f));
    src->Play();
    s.Simulate(0.5f);
    EXPECT_NEAR(src->time(), 0.5f, 0.02f);
    src->Play();  // again, while playing: from the beginning
    EXPECT_EQ(src->time(), 0.0f);
    s.Simulate(0.25f);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);
    s.Simulate(0.25f);
    EXPECT_EQ(src->time(), 0.0f);
}

// Pausing a source makes isPlaying() false but keeps its position, so UnPause goes on from 0.5 s
// and reaches 1.0 s. Pausing the whole mix differs: there the sources still count as playing.
TEST(AudioSource, PauseHoldsThePosition) {
    SilentScene s;
    AudioSource* src = s.MakeSource(Tone(2.0f));
    src->Play();
    s.Simulate(0.5f);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    s.Simulate(1.0f);
    EXPECT_NEAR(src->time(), 0.5f, 0.02f);
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    s.Simulate(0.5f);
    EXPECT_NEAR(src->time(), 1.0f, 0.02f);
}

// 0.8 s of real time at pitch 1.25 is 1.0 s of clip for each scale, even with game time stopped.
// The pitch must also come through unchanged, as slowing the sound along with the game is left to
// whoever sets it.
TEST(AudioSource, RunsOnRealTimeWhateverTheTimeScale) {
    for (float scale : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(testing::Message() << "time scale " << scale);
        SilentScene s;
        AudioSource* src = s.MakeSource(Tone(2.0f));
        src->pitch = 1.25f;
        src->Play();
        Time::SetTimeScale(scale);
        s.Simulate(0.8f);
        EXPECT_EQ(src->pitch, 1.25f);
        EXPECT_NEAR(src->time(), 1.0f, 0.02f);
    }
}

// The 2 s spent at pitch 0 are longer than the clip, so it would have ended if the position had
// moved at all. Setting the pitch back to 1 carries on from 0.25 s, with no new Play.
TEST(AudioSource, PitchZeroHoldsASoundThatStillCountsAsPlaying) {
    SilentScene s;
    AudioSource* src = s.MakeSource(Tone(1.0f));
    src->Play();
    s.Simulate(0.25f);
    src->pitch = 0.0f;  // what the game sets while its clock stands still
    s.Simulate(2.0f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.25f, 0.02f);
    src->pitch = -1.0f;  // counts as 0
    s.Simulate(0.5f);
    EXPECT_NEAR(src->time(), 0.25f, 0.02f);
    src->pitch = 1.0f;
    s.Simulate(0.5f);
    EXPECT_NEAR(src->time(), 0.75f, 0.02f);
}

// One source plays once and the other loops, and both must hold their place. isPlaying() stays
// true during the pause, so code that waits for a clip to end does not take the pause for its end.
TEST(AudioSource, PausingTheMixHoldsEverySourceAndKeepsTheirState) {
    SilentScene s;
    AudioSource* a = s.MakeSource(Tone(2.0f));
    AudioSource* b = s.MakeSource(Tone(2.0f), /*loop=*/true);
    a->Play();
    b->Play();
    s.Simulate(0.5f);
    s.audio.SetPaused(true);
    s.Simulate(1.0f);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_NEAR(a->time(), 0.5f, 0.02f);
    EXPECT_NEAR(b->time(), 0.5f, 0.02f);
    s.audio.SetPaused(false);
    s.Simulate(0.5f);
    EXPECT_NEAR(a->time(), 1.0f, 0.02f);
}

TEST(AudioSource, PlaysOnStartWhenAskedAndAgainWhenReEnabled) {
    SilentScene s;
    AudioSource* engine = s.MakeSource(Tone(1.0f), /*loop=*/true, /*playOnStart=*/true);
    AudioSource* crash = s.MakeSource(Tone(1.0f), /*loop=*/false, /*playOnStart=*/false);
    // playOnStart takes effect when the object starts, which needs a frame.
    s.Step();
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_FALSE(crash->isPlaying());

    engine->SetEnabled(false);
    EXPECT_FALSE(engine->isPlaying());
    engine->Play();  // a disabled source stays quiet
    EXPECT_FALSE(engine->isPlaying());
    // Enabling again acts at once and plays from the beginning, because playOnStart is set.
    engine->SetEnabled(true);
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_EQ(engine->time(), 0.0f);

    // Without playOnStart, a sound cut off by disabling is not brought back by enabling.
    crash->Play();
    crash->SetEnabled(false);
    crash->SetEnabled(true);
    EXPECT_FALSE(crash->isPlaying());
}

// playOnStart must not add a second start to a source that Play() has already set going: after ten
// frames the position is ten frames in, counted from that call.
TEST(AudioSource, ASourceAlreadyPlayingIsNotRestartedAtStart) {
    SilentScene s;
    // Made and started by code in one go, as the car's sounds are.
    AudioSource* src = s.MakeSource(Tone(1.0f), /*loop=*/true, /*playOnStart=*/true);
    src->Play();
    s.Step(10);
    EXPECT_NEAR(src->time(), 10 * SceneFixture::kFrame, 1e-3);
}

TEST(AudioSource, DeactivatingOrDestroyingTheObjectStopsIt) {
    SilentScene s;
    AudioSource* src = s.MakeSource(Tone(1.0f), /*loop=*/true);
    src->Play();
    src->gameObject().SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    // An active object is needed before the source can play again, so that the destruction below
    // meets a sounding source.
    src->gameObject().SetActive(true);
    src->Play();
    // The Ref turns false once its component is gone, whereas the raw pointer must not be touched
    // after the steps below.
    Ref<AudioSource> ref(src);
    s.scene().Destroy(&src->gameObject());
    s.Step(2);
    EXPECT_FALSE(ref);
}

// isPlaying() covers one-shots as well as the clip. At first only the 0.3 s one-shot sounds, so
// the source falls silent after 0.4 s although its own clip is set to loop.
TEST(AudioSource, OneShotsPlayOverTheClipAndEndOnTheirOwn) {
    SilentScene s;
    AudioSource* src = s.MakeSource(Tone(2.0f), /*loop=*/true);
    src->PlayOneShot(Tone(0.3f), 0.5f);
    EXPECT_TRUE(src->isPlaying());
    s.Simulate(0.4f);
    EXPECT_FALSE(src->isPlaying());

    src->Play();
    src->PlayOneShot(Tone(0.3f));
    s.Simulate(0.4f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.4f, 0.02f);  // the clip went on underneath
    // Stop ends one-shots along with the clip; otherwise this fresh one would keep isPlaying()
    // true.
    src->PlayOneShot(Tone(0.3f));
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

// Positions are given to the mixer relative to the listener. The source is (4, 1, 0) from the
// camera in world space, and since the camera looks along +x those four metres become z, giving
// (0, 1, 4).
TEST(AudioSource, ThreeDSourcesAreHeardFromTheListener) {
    SilentScene s;
    GameObject* camera = s.Make("Camera");
    s.Add<AudioListener>(camera);
    camera->transform().SetPosition({10, 0, 0});
    camera->transform().SetEulerAngles({0, 90, 0});  // looking along +x
    AudioSource* src = s.MakeSource(Tone(1.0f));
    src->transform().SetPosition({14, 1, 0});

    src->spatialBlend = 0.0f;
    EXPECT_EQ(AudioSystem::ParamsFor(*src, 1.0f).position, Vec3(0.0f));
    src->spatialBlend = 1.0f;
    const Vec3 heard = AudioSystem::ParamsFor(*src, 1.0f).position;
    EXPECT_NEAR(heard.x, 0.0f, 1e-4);
    EXPECT_NEAR(heard.y, 1.0f, 1e-4);
    EXPECT_NEAR(heard.z, 4.0f, 1e-4);  // four metres ahead
    // The blend scales that relative position: 0 puts the sound at the listener, 1 at its true
    // place, and 0.5 halves the 4 m ahead to 2 m.
    src->spatialBlend = 0.5f;
    EXPECT_NEAR(AudioSystem::ParamsFor(*src, 1.0f).position.z, 2.0f, 1e-4);
}

// The plain fixture has no AudioSystem. Every call must then do nothing, so that game code can use
// its sounds without first asking whether there is audio.
TEST(AudioSource, WithoutAnAudioSystemNothingPlaysAndNothingBreaks) {
    SceneFixture s;  // an engine that runs without sound
    AudioSource* src = s.Add<AudioSource>(s.Make("audio"));
    src->clip = Tone(1.0f);
    src->playOnStart = false;
    src->Play();
    src->PlayOneShot(Tone(0.1f));
    EXPECT_FALSE(src->isPlaying());
    s.Step(3);
    src->Pause();
    src->UnPause();
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);
}

// Reading a field needs a load context, but the audio fields name no objects or prefabs. This one
// drops deferred references and answers a prefab request with a message.
class NoReferences final : public LoadContext {
public:
    void DeferReference(const std::string&, std::function<void(GameObject*)>) override {}
    std::string LoadPrefab(const std::string&, Prefab&) override { return "no prefabs here"; }
};

// Fields are set through the type's field table, where read returns an empty string on success and
// an error message otherwise.
TEST(AudioSource, SceneFilesSetFieldsByName) {
    SilentScene s;
    AudioSource* src = s.MakeSource(nullptr);
    const TypeInfo& type = src->type();
    NoReferences ctx;
    const Json fields = Json::parse(
        R"({"clip": "engine_mid", "volume": 2, "pitch": 0.9, "loop": true, "playOnStart": false,
            "spatialBlend": 1})");
    for (const auto& [name, value] : fields.items()) {
        const FieldInfo* field = type.FindField(name);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(field->read(*src, value, ctx), "") << name;
    }
    ASSERT_NE(src->clip, nullptr);
    // The name resolves to the shared clip that AudioClips keeps, so the pointers are equal, not
    // just the sound.
    EXPECT_EQ(src->clip, AudioClips::Get("engine_mid"));
    // The file asks for 2, so the clamp also holds for values that come from a scene.
    EXPECT_EQ(static_cast<float>(src->volume), 1.0f);
    EXPECT_FLOAT_EQ(src->pitch, 0.9f);
    EXPECT_TRUE(src->loop);
    EXPECT_FALSE(src->playOnStart);
    EXPECT_EQ(src->spatialBlend, 1.0f);

    Json written;
    type.FindField("clip")->write(*src, written);
    EXPECT_EQ(written, "engine_mid");

    // An unknown name is refused with a message that also lists clips that do exist. A number is
    // refused too, while null is valid and clears the clip.
    const std::string err = type.FindField("clip")->read(*src, Json("engine_huge"), ctx);
    EXPECT_NE(err.find("unknown clip \"engine_huge\""), std::string::npos) << err;
    EXPECT_NE(err.find("engine_low"), std::string::npos) << err;
    EXPECT_NE(type.FindField("clip")->read(*src, Json(3), ctx), "");
    EXPECT_EQ(type.FindField("clip")->read(*src, Json(nullptr), ctx), "");
    EXPECT_EQ(src->clip, nullptr);
}

}  // namespace
