// The synthesised clips: every named recipe exists, is the same on every run, stays in
// range, and the loops join without a click.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <thread>

#include "audio/AudioTestSupport.h"

namespace {

const std::set<std::string> kLoops{"engine_low",     "engine_mid", "engine_high", "engine4_exhaust",
                                   "engine4_intake", "skid",       "pump",        "music_calm",
                                   "music_lively"};

std::uint64_t Hash(const AudioClip& clip) {
    std::uint64_t h = 1469598103934665603ULL;
    for (float v : clip.samples()) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211ULL;
    }
    return h;
}

TEST(ClipRecipes, EveryClipTheGameNamesExists) {
    const std::vector<std::string> names = AudioClips::Names();
    for (const char* name : {"engine_low", "engine_mid", "engine_high", "skid", "crash1", "crash2",
                             "crash3", "gear", "slowmo_in", "slowmo_out", "fuel_warning", "pump",
                             "reward", "backfire", "music_calm", "music_lively"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    EXPECT_EQ(AudioClips::Get("no_such_clip"), nullptr);
}

TEST(ClipRecipes, ClipsAreCachedDeterministicAndInRange) {
    for (const std::string& name : AudioClips::Names()) {
        SCOPED_TRACE(name);
        AudioClipPtr clip = AudioClips::Get(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(AudioClips::Get(name), clip);
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(AudioClips::Synthesise(name)->frames(), clip->frames())
            << "the length the recipe table gives is the length the recipe makes";
        EXPECT_EQ(Hash(*AudioClips::Synthesise(name)), Hash(*clip));

        float peak = 0.0f;
        for (float v : clip->samples()) {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.5f);
        if (!kLoops.count(name)) {
            // One-shots start and end at rest.
            EXPECT_LT(std::fabs(clip->samples().front()), 0.05f);
            EXPECT_LT(std::fabs(clip->samples().back()), 0.01f);
            EXPECT_LT(clip->length(), 2.0f);
        }
    }
}

TEST(ClipRecipes, ThreadsAskingForOneClipShareIt) {
    // The audio module prepares clips on a worker while a scene may ask for them.
    AudioClipPtr fromWorker;
    std::thread worker([&fromWorker] { fromWorker = AudioClips::Get("crash3"); });
    AudioClipPtr fromMain = AudioClips::Get("crash3");
    worker.join();
    EXPECT_NE(fromMain, nullptr);
    EXPECT_EQ(fromWorker, fromMain);
}

// A clip a scene names is made only when its samples are first needed, once, however many
// threads need them at the same moment; a recipe whose samples go wrong leaves it silent.
TEST(ClipRecipes, AClipIsMadeOnceWhenItsSamplesAreFirstNeeded) {
    struct Case {
        const char* what;
        std::vector<float> made;
        std::size_t frames;
    };
    const float nan = std::nanf("");
    const std::vector<Case> cases = {{"a good clip", {0.1f, -0.2f, 0.3f, 0.0f}, 4},
                                     {"a clip with a sample gone wrong", {0.1f, nan, 0.3f}, 0},
                                     {"a recipe that made nothing", {}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<int> calls = 0;
        const AudioClip clip("deneme", 100, std::function<std::vector<float>()>([&] {
                                 ++calls;
                                 return c.made;
                             }));
        EXPECT_EQ(calls, 0) << "nothing is made before it is needed";
        EXPECT_EQ(clip.name(), "deneme");
        EXPECT_EQ(clip.sampleRate(), 100);
        std::vector<std::thread> players;
        std::vector<std::size_t> seen(4);
        for (std::size_t i = 0; i < seen.size(); ++i)
            players.emplace_back([&, i] { seen[i] = clip.frames(); });
        for (std::thread& t : players) t.join();
        EXPECT_EQ(calls, 1);
        for (std::size_t frames : seen) EXPECT_EQ(frames, c.frames);
        EXPECT_FLOAT_EQ(clip.length(), static_cast<float>(c.frames) / 100.0f);
        EXPECT_EQ(clip.Pcm16().size(), c.frames);
        EXPECT_EQ(calls, 1);
    }
    // The game's own clips: the one shared clip of a name holds what its recipe makes.
    AudioClipPtr shared = AudioClips::Get("gear");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(Hash(*shared), Hash(*AudioClips::Synthesise("gear")));
}

// A clip whose length is known beforehand tells it without making its samples (a silent
// run never makes them); samples that then come out wrong are silence of that length.
TEST(ClipRecipes, AClipOfKnownLengthTellsItWithoutBeingMade) {
    struct Case {
        const char* what;
        std::vector<float> made;
        std::vector<float> kept;
    };
    const float nan = std::nanf("");
    const std::vector<Case> cases = {
        {"a good clip", {0.1f, -0.2f, 0.3f, 0.0f}, {0.1f, -0.2f, 0.3f, 0.0f}},
        {"a sample gone wrong", {0.1f, nan, 0.3f, 0.2f}, {0, 0, 0, 0}},
        {"too short", {0.1f, 0.2f}, {0, 0, 0, 0}},
        {"nothing made", {}, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        const AudioClip clip("deneme", 100, std::function<std::vector<float>()>([&] {
                                 ++calls;
                                 return c.made;
                             }),
                             4);
        EXPECT_EQ(clip.frames(), 4u);
        EXPECT_FLOAT_EQ(clip.length(), 0.04f);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(clip.samples(), c.kept);
        EXPECT_EQ(clip.frames(), 4u);
        EXPECT_EQ(calls, 1);
    }
    // The game's clips know their length from the recipe table.
    EXPECT_EQ(AudioClips::Get("music_lively")->frames(), 15u * 32000u);
}

TEST(ClipRecipes, LoopsJoinWithoutAStep) {
    for (const std::string& name : kLoops) {
        SCOPED_TRACE(name);
        const std::vector<float>& s = AudioClips::Get(name)->samples();
        double sumStep = 0.0;
        float maxStep = 0.0f;
        for (std::size_t i = 1; i < s.size(); ++i) {
            const float step = std::fabs(s[i] - s[i - 1]);
            sumStep += step;
            maxStep = std::max(maxStep, step);
        }
        const float seam = std::fabs(s.front() - s.back());
        EXPECT_LE(seam, maxStep * 0.5f);
        EXPECT_LE(seam, 4.0 * sumStep / static_cast<double>(s.size() - 1));
    }
}

TEST(ClipRecipes, MusicLoopsLastSomeBars) {
    for (const char* name : {"music_calm", "music_lively"}) {
        const float length = AudioClips::Get(name)->length();
        EXPECT_GE(length, 8.0f) << name;
        EXPECT_LE(length, 16.0f) << name;
    }
}

TEST(ClipRecipes, EngineLayersFireAtTheirBasePitch) {
    struct Case {
        const char* name;
        int firingHz;
    };
    for (const Case c : {Case{"engine_low", 50}, Case{"engine_mid", 100}, Case{"engine_high", 160},
                         Case{"engine4_exhaust", 116}, Case{"engine4_intake", 116}}) {
        SCOPED_TRACE(c.name);
        AudioClipPtr clip = AudioClips::Get(c.name);
        // The loop holds whole cycles, so whole-hertz bins are exact.
        int strongest = 0;
        double best = 0.0;
        for (int hz = 20; hz <= 1000; ++hz) {
            const double m =
                Magnitude(clip->samples().data(), clip->frames(), hz, clip->sampleRate());
            if (m > best) {
                best = m;
                strongest = hz;
            }
        }
        EXPECT_EQ(strongest, c.firingHz);
    }
}

}  // namespace
