// The player car's sound as the game loads it: engine layers, squeal, shift and slow-motion
// cues, music by speed, crashes by speed, and what an OpenAL device makes of the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "audio/ArabaSesKontrol.h"
#include "audio/AudioTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "support/CarFixture.h"

namespace {

/// The car floating still, its engine speed, throttle and wheel slip set by the test.
struct CarSound {
    // Declared before `sound`, whose initialiser looks the component up through `f.car`; swapping
    // the two would read a fixture not yet built.
    CarFixture f;
    ArabaSesKontrol* sound = f.car->GetComponent<ArabaSesKontrol>();

    // With the ground left out and gravity off, the body has nothing to fall onto or roll on.
    // Switching off the wheels and drivetrain keeps the slip and rpm a test writes from being
    // worked out anew in the next frame. The closing step gives the sound component its first
    // frame, so its sources exist before a test touches them.
    explicit CarSound(CarFixture::Options o = {.ground = false}) : f(o) {
        f.body->useGravity = false;
        for (Wheel* w : f.wheels) w->SetEnabled(false);
        f.drivetrain->SetEnabled(false);
        f.controller->SetEnabled(false);  // the test hands the drivetrain its throttle
        f.Step();
    }
    // Takes the slip the sound should see, not the raw wheel value: `SetSlip(7.5f)` writes 8.4 to
    // the wheels, their mean is 8.4, and less 0.9 that is 7.5 again.
    void SetSlip(float metresPerSecond) {
        // The controller's slip is the wheels' mean less 0.9.
        for (Wheel* w : f.wheels) w->slipVelo = metresPerSecond + 0.9f;
    }
    /// Moves the body so the speed label would show `displayed`.
    void SetDisplayedSpeed(int displayed) {
        // The label shows 4.5 for every metre a second, so a displayed 135 is a body speed of 30
        // m/s along z.
        f.body->SetVelocity(Vec3{0.0f, 0.0f, static_cast<float>(displayed) / 4.5f});
    }
    // Runs one frame at the given time scale. Set the engine speed, slip, gear or velocity first,
    // since the sound reads them during the step.
    void Frame(float timeScale = 1.0f) {
        Time::SetTimeScale(timeScale);
        // Still in the air: the velocity a test set stays.
        const Vec3 v = f.body->velocity();
        f.Step();
        // Puts back the velocity read before the step, so a speed chosen for a boundary is still
        // exact afterwards. The crash test needs this: a car set to 30 that had slowed to 29 would
        // play the slow crash instead of the medium one.
        f.body->SetVelocity(v);
    }
};

// Looks at the state one frame after set-up, with no `Frame` call, so the values here are the ones
// the component chose itself.
TEST(CarSound, StartMakesItsSourcesOnTheCarAndStartsTheEasyMusic) {
    CarSound car;
    ArabaSesKontrol& s = *car.sound;
    for (const Ref<AudioSource>& made :
         {s.KaymaSesiKaynak, s.NormalMuzikKaynak, s.CanliMuzikKaynak, s.VitesDegisimSesi,
          s.AgirCekimBaslangicSesi, s.AgirCekimBitisSesi}) {
        // Stops the test on an unmade source, because the next lines dereference it.
        ASSERT_TRUE(made);
        EXPECT_EQ(made->gameObject().name, "audio");
        EXPECT_EQ(made->gameObject().parent(), car.f.car);
    }
    EXPECT_EQ(s.KaymaSesiKaynak->clip, AudioClips::Get("skid"));
    EXPECT_TRUE(s.KaymaSesiKaynak->loop);
    // Both tracks run from the start, the lively one at volume 0. Changing the music is therefore
    // a matter of two volumes, which is what the music test further down compares.
    EXPECT_TRUE(s.NormalMuzikKaynak->isPlaying());
    EXPECT_TRUE(s.CanliMuzikKaynak->isPlaying());
    EXPECT_FLOAT_EQ(s.CanliMuzikKaynak->volume, 0.0f);
    // The cues wait, stopped; the slow-motion cues ask for 2 and get full volume.
    EXPECT_FALSE(s.VitesDegisimSesi->isPlaying());
    EXPECT_FALSE(s.VitesDegisimSesi->loop);
    EXPECT_FLOAT_EQ(s.VitesDegisimSesi->volume, 0.6f);
    EXPECT_FLOAT_EQ(s.VitesDegisimSesi->pitch, 0.9f);
    EXPECT_FLOAT_EQ(s.AgirCekimBaslangicSesi->volume, 1.0f);
    EXPECT_FALSE(s.AgirCekimBaslangicSesi->isPlaying());
    EXPECT_EQ(s.MotorSesi.size(), 2u);
    for (const Ref<AudioSource>& layer : s.MotorSesi) EXPECT_TRUE(layer->isPlaying());
    EXPECT_TRUE(s.car && s.drivetrain);
}

// The time scale multiplies the whole pitch but only the throttle's share of the volume. At full
// throttle, 6400 rpm and half speed the pitch is 0.5 × 1.5 = 0.75 and the volume 0.6 × 0.5 + 0.5 =
// 0.8; with time stopped the pitch is 0 while the volume rests at 0.5.
TEST(CarSound, EngineLayersFollowEngineSpeedThrottleAndTimeScale) {
    struct Case {
        float rpm, throttle, timeScale, pitch, volume;
    };
    // maxRPM is 6400: pitch = ts × (rpm / 6400 × 1.2 + 0.3), volume = throttle × 0.6 × ts + 0.5.
    for (const Case c : {Case{800, 0, 1, 0.45f, 0.5f}, Case{3200, 0.5f, 1, 0.9f, 0.8f},
                         Case{6400, 1, 1, 1.5f, 1.0f}, Case{6400, 1, 0.5f, 0.75f, 0.8f},
                         Case{3200, 1, 0.4f, 0.36f, 0.74f}, Case{3200, 1, 0, 0, 0.5f}}) {
        // A new car for each row, so no row starts from the pitch, volume or remembered time scale
        // of the one before.
        CarSound car;
        car.f.drivetrain->rpm = c.rpm;
        car.f.drivetrain->throttle = c.throttle;
        car.Frame(c.timeScale);
        for (const Ref<AudioSource>& layer : car.sound->MotorSesi) {
            EXPECT_NEAR(layer->pitch, c.pitch, 1e-5) << c.rpm << " " << c.timeScale;
            EXPECT_NEAR(layer->volume, c.volume, 1e-5) << c.rpm << " " << c.timeScale;
        }
        // Music follows the clock too.
        EXPECT_FLOAT_EQ(car.sound->NormalMuzikKaynak->pitch, c.timeScale);
    }
}

// Feeds in both kinds of broken number because they behave differently: infinity can be caught by
// comparing it with a limit, while NaN is false in every ordering comparison and slips through a
// plain range check. One frame is enough for the values to reach the sources.
TEST(CarSound, AnEngineSpeedGoneWrongNeverReachesTheSound) {
    CarSound car;
    car.f.drivetrain->rpm = NAN;
    car.f.drivetrain->throttle = INFINITY;
    for (Wheel* w : car.f.wheels) w->slipVelo = NAN;
    car.Frame(1.0f);
    for (const Ref<AudioSource>& layer : car.sound->MotorSesi) {
        EXPECT_TRUE(std::isfinite(layer->pitch));
        EXPECT_TRUE(std::isfinite(layer->volume));
    }
    EXPECT_TRUE(std::isfinite(car.sound->KaymaSesiKaynak->pitch));
    EXPECT_TRUE(std::isfinite(car.sound->KaymaSesiKaynak->volume));
}

TEST(CarSound, SquealStartsAtSevenAndAHalfMetresASecondOfSlip) {
    struct Case {
        float slip, timeScale, volume, pitch;
    };
    // The rows fit a volume of (slip − 7.5) / 1.25 held between 0 and 1, then multiplied by the
    // time scale: 8.125 gives 0.5, 8.75 gives 1, and 20 at half speed gives 0.5. The pitch starts
    // at 0.5 with no slip, is 0.75 at 0.5, and has reached its top of 1.5 by the time the squeal
    // becomes audible; it is halved with time as well.
    for (const Case c : {Case{0, 1, 0, 0.5f}, Case{0.5f, 1, 0, 0.75f}, Case{7.5f, 1, 0, 1.5f},
                         Case{8.125f, 1, 0.5f, 1.5f}, Case{8.75f, 1, 1, 1.5f}, Case{20, 1, 1, 1.5f},
                         Case{20, 0.5f, 0.5f, 0.75f}}) {
        CarSound car;
        car.SetSlip(c.slip);
        car.Frame(c.timeScale);
        EXPECT_NEAR(car.sound->KaymaSesiKaynak->volume, c.volume, 1e-4) << c.slip;
        EXPECT_NEAR(car.sound->KaymaSesiKaynak->pitch, c.pitch, 1e-4) << c.slip;
    }
}

// A cue needs a higher gear than the last one and a new index of at least 3. So 2 to 3 sounds,
// while 1 to 2, an up-shift into first, stays silent, as do 4 to 3 and an unchanged 3.
TEST(CarSound, OnlyUpShiftsIntoSecondGearAndAboveSoundAndFlame) {
    struct Case {
        int from, to;
        bool cue;
    };
    // Gear indices: 0 reverse, 1 neutral, 2 first, 3 second.
    for (const Case c :
         {Case{2, 3, true}, Case{3, 4, true}, Case{5, 6, true}, Case{4, 3, false},
          Case{1, 2, false}, Case{0, 1, false}, Case{2, 1, false}, Case{3, 3, false}}) {
        CarSound car;
        car.f.drivetrain->gear = c.from;
        // This frame makes the starting gear the remembered one; without it the shift would be
        // judged from whatever gear the car was set up in.
        car.Frame();
        // Reaching the starting gear can itself count as an up-shift, for example to index 5, so
        // the cue and flames are stopped before the shift under test.
        car.sound->VitesDegisimSesi->Stop();
        for (const Ref<ParticleSystem>& flame : car.sound->EgzosPatlatmaAteş) flame->Stop();
        car.f.drivetrain->gear = c.to;
        car.Frame();
        EXPECT_EQ(car.sound->VitesDegisimSesi->isPlaying(), c.cue) << c.from << "->" << c.to;
        for (const Ref<ParticleSystem>& flame : car.sound->EgzosPatlatmaAteş)
            EXPECT_EQ(flame->isPlaying(), c.cue) << c.from << "->" << c.to;
        // The remembered gear moves on after silent shifts too; otherwise a later up-shift would
        // be compared with an outdated gear.
        EXPECT_EQ(car.sound->SonVites, c.to);
    }
}

// The cues answer to a change of time scale between two frames, not to its value. The steps below
// share one car and must keep their order, since each is compared with the scale of the frame
// before.
TEST(CarSound, SlowingTimePlaysTheStartCueOnceAndSpeedingUpTheEndCue) {
    CarSound car;
    ArabaSesKontrol& s = *car.sound;
    car.Frame(1.0f);
    EXPECT_FALSE(s.AgirCekimBaslangicSesi->isPlaying());
    EXPECT_FALSE(s.AgirCekimBitisSesi->isPlaying());

    car.Frame(0.5f);
    EXPECT_TRUE(s.AgirCekimBaslangicSesi->isPlaying());
    EXPECT_FALSE(s.AgirCekimBitisSesi->isPlaying());
    // A restarted cue would drop back to its beginning, so a position that has not gone down shows
    // the same playback still running. Equality is allowed because the position need not advance
    // between two frames.
    const float into = s.AgirCekimBaslangicSesi->time();
    car.Frame(0.5f);  // unchanged: not started again
    EXPECT_GE(s.AgirCekimBaslangicSesi->time(), into);

    car.Frame(1.0f);
    EXPECT_TRUE(s.AgirCekimBitisSesi->isPlaying());
    // Coming back to normal speed leaves only the end cue playing, so the two do not overlap.
    EXPECT_FALSE(s.AgirCekimBaslangicSesi->isPlaying());
    EXPECT_FLOAT_EQ(s.SonZamanOlcusu, 1.0f);
}

// The two limits leave a band from 100 to 120 in which the last choice holds, so a car hovering
// around one speed does not flip the music. Hence 110 gives the easy track at first and the lively
// one after 121 was reached. Both limits belong to the band: 120 does not yet switch up and 100
// does not yet switch down.
TEST(CarSound, MusicTurnsLivelyAbove120AndEasyBelow100AndKeepsItsChoiceBetween) {
    CarSound car;
    ArabaSesKontrol& s = *car.sound;
    // Each call is one frame on the same car, so its result depends on the calls before it; the
    // checks below cannot be reordered.
    auto music = [&](int speed) {
        car.SetDisplayedSpeed(speed);
        car.Frame();
        return std::pair{static_cast<float>(s.NormalMuzikKaynak->volume),
                         static_cast<float>(s.CanliMuzikKaynak->volume)};
    };
    using P = std::pair<float, float>;
    EXPECT_EQ(music(110), P(0.25f, 0.0f));  // the easy music of the car at rest
    EXPECT_EQ(music(120), P(0.25f, 0.0f));
    EXPECT_EQ(music(121), P(0.0f, 0.25f));
    EXPECT_EQ(music(110), P(0.0f, 0.25f));
    EXPECT_EQ(music(100), P(0.0f, 0.25f));
    EXPECT_EQ(music(99), P(0.25f, 0.0f));
    EXPECT_EQ(music(115), P(0.25f, 0.0f));
}

TEST(CarSound, CrashSoundIsChosenBySpeedAndTheTerrainIsSilent) {
    struct Case {
        int speed;
        const char* other;
        bool slow, medium, fast;
    };
    // The rows sit on both sides of each limit: 0 is silent, 1 to 29 slow, 30 to 99 medium, 100
    // and above fast. The last row repeats 180 with an object named "Terrain", so the silence
    // there comes from what was hit and not from the speed.
    for (const Case c :
         {Case{0, "Duvar", false, false, false}, Case{1, "Duvar", true, false, false},
          Case{29, "Duvar", true, false, false}, Case{30, "Duvar", false, true, false},
          Case{99, "Duvar", false, true, false}, Case{100, "Duvar", false, false, true},
          Case{180, "Duvar", false, false, true}, Case{180, "Terrain", false, false, false}}) {
        CarSound car;
        car.SetDisplayedSpeed(c.speed);
        car.Frame();
        GameObject* other = car.f.Make(c.other);
        // The contact is made by hand and carries just the object that was hit. Calling the
        // handler directly keeps the speed exactly at the row's value, which a real collision
        // would change.
        Contact contact;
        contact.gameObject = other;
        car.sound->OnCollisionEnter(contact);
        EXPECT_EQ(car.sound->ÇokYavaşÇarpmaSesi->isPlaying(), c.slow) << c.speed << c.other;
        EXPECT_EQ(car.sound->YavaşÇarpmaSesi->isPlaying(), c.medium) << c.speed << c.other;
        EXPECT_EQ(car.sound->HızlıÇarpmaSesi->isPlaying(), c.fast) << c.speed << c.other;
    }
}

// Lets physics produce the contact that the test above makes by hand. The wall is 1 m thick and
// centred on z = 12, so its near face is at 11.5; half a second at 30 m/s covers 15 m.
TEST(CarSound, DrivingIntoAWallAtSpeedPlaysTheHeavyCrash) {
    CarFixture f(
        {.objects = {{{"name", "Duvar"},
                      {"position", {0, 1, 12}},
                      {"components", {{{"type", "BoxCollider"}, {"size", {20, 2, 1}}}}}}}});
    ArabaSesKontrol* sound = f.car->GetComponent<ArabaSesKontrol>();
    f.body->SetVelocity(Vec3{0, 0, 30});  // displayed 135
    f.Simulate(0.5f);
    EXPECT_TRUE(sound->HızlıÇarpmaSesi->isPlaying());
    // The slow crash staying silent shows that the speed judged is that of the approach, not of a
    // car the wall has already stopped.
    EXPECT_FALSE(sound->ÇokYavaşÇarpmaSesi->isPlaying());
}

// Set-up is held back so that the clips can be removed before the component first looks at them.
// Two clips are taken away and many frames run, yet one message is expected for the whole car
// rather than one for each clip or frame.
TEST(CarSound, AMissingClipIsSaidOnceAndTheCarPlaysOnWithoutIt) {
    std::vector<std::string> lines;
    const int sink = Log::AddSink([&lines](const std::string& l) { lines.push_back(l); });
    CarFixture f({.ground = false, .holdSetUp = true});
    auto* sound = f.car->GetComponent<ArabaSesKontrol>();
    sound->KaymaSesi = nullptr;
    sound->NormalMuzik = nullptr;
    f.SetUp();
    f.Simulate(0.5f);
    // The sink writes into the local `lines`, so it has to go before that vector does.
    Log::RemoveSink(sink);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "ArabaSesKontrol: a sound is missing; the car plays without it"),
              1);
    EXPECT_FALSE(sound->NormalMuzikKaynak->isPlaying());
    EXPECT_TRUE(sound->CanliMuzikKaynak->isPlaying());
}

// ---------------------------------------------------------------- heard on a device

// OpenAL Soft reads its driver list at its first device: the null driver where there is
// no sound card.
[[maybe_unused]] const bool kNullDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

/// The car's sound mixed by OpenAL Soft into memory, as --audio-out records it.
struct HeardCar {
    static constexpr int kRate = 44100;
    // The members depend on their order: the audio system refers to the fixture's engine and is
    // declared after it, so it is destroyed first.
    std::shared_ptr<OpenALBackend> device = Open();
    CarFixture f{{.ground = false, .holdSetUp = true}};
    std::unique_ptr<AudioSystem> audio;
    ArabaSesKontrol* sound = nullptr;

    static std::shared_ptr<OpenALBackend> Open() {
        // Loopback renders into memory in place of a sound card, and capture keeps the samples for
        // `Record`. A device that will not open gives null, which the tests turn into a skip.
        auto opened = OpenALBackend::Open({.loopback = true, .sampleRate = kRate, .capture = true});
        return opened ? opened.value() : nullptr;
    }
    // Without a device this returns early with `sound` still null, so a test must check `device`
    // before it uses anything else.
    HeardCar() {
        if (!device) return;
        audio = std::make_unique<AudioSystem>(f.engine, device);  // the car's sources play here
        f.SetUp();
        sound = f.car->GetComponent<ArabaSesKontrol>();
        f.body->useGravity = false;
        for (Wheel* w : f.wheels) w->SetEnabled(false);
        f.drivetrain->SetEnabled(false);
        f.controller->SetEnabled(false);
        f.Step();  // the sound component makes its sources
    }
    /// Mono samples of the left channel heard over `seconds`.
    std::vector<float> Record(float seconds) {
        // The capture buffer keeps growing, so its length beforehand marks where this recording
        // begins.
        const std::size_t from = device->captured().size();
        f.Simulate(seconds);
        std::vector<float> left;
        const std::vector<float>& all = device->captured();
        // Samples are interleaved left, right, left, right; a step of two picks the left ones, and
        // the `i + 1` bound drops an incomplete last pair.
        for (std::size_t i = from; i + 1 < all.size(); i += 2) left.push_back(all[i]);
        return left;
    }
};

TEST(CarSoundHeard, TheEngineIsHeardAtTheFiringFrequencyOfAFourCylinder) {
    HeardCar car;
    if (!car.device) GTEST_SKIP() << "no OpenAL loopback device";
    // Only the engine: the music is switched off.
    car.sound->NormalMuzikKaynak->SetEnabled(false);
    car.sound->CanliMuzikKaynak->SetEnabled(false);
    struct Case {
        float rpm;
    };
    // The three speeds should be heard at 93.3, 100 and 113.3 Hz. A pitch stuck at one value would
    // miss the 5 % tolerance in at least one row.
    for (const Case c : {Case{2800}, Case{3000}, Case{3400}}) {
        car.f.drivetrain->rpm = c.rpm;
        car.f.drivetrain->throttle = 0.5f;
        // This recording is thrown away, so the moment of change does not blur the second that is
        // measured.
        car.Record(0.3f);  // settles on the new pitch
        const std::vector<float> s = car.Record(1.0f);
        ASSERT_GE(s.size(), static_cast<std::size_t>(HeardCar::kRate * 0.95));
        // Four cylinders fire twice a revolution: rpm / 30 firings a second.
        const double firing = c.rpm / 30.0;
        double strongestHz = 0.0, best = 0.0;
        // Tries each whole frequency from 30 to 400 Hz and keeps the strongest. The 1 Hz step is
        // well inside the tolerance, which is about 4.7 Hz at the lowest engine speed.
        for (double hz = 30.0; hz <= 400.0; hz += 1.0) {
            const double m = Magnitude(s.data(), s.size(), hz, HeardCar::kRate);
            if (m > best) {
                best = m;
                strongestHz = hz;
            }
        }
        EXPECT_NEAR(strongestHz, firing, firing * 0.05) << c.rpm;
        RecordProperty("strongest_hz_at_" + std::to_string(static_cast<int>(c.rpm)),
                       std::to_string(strongestHz));
    }
}

TEST(CarSoundHeard, FullThrottleAtTheRedLineIsLoudButNeverClips) {
    HeardCar car;
    if (!car.device) GTEST_SKIP() << "no OpenAL loopback device";
    car.f.drivetrain->rpm = 6400;
    car.f.drivetrain->throttle = 1.0f;
    // Written raw, without `SetSlip`: 20 less 0.9 is 19.1, still far above the 8.75 at which the
    // squeal is at full volume. Engine, squeal, music and the heavy crash then sound together, a
    // loud mix for the peak check.
    for (Wheel* w : car.f.wheels) w->slipVelo = 20.0f;  // full squeal
    car.sound->HızlıÇarpmaSesi->Play();
    const std::vector<float> s = car.Record(1.5f);
    ASSERT_GE(s.size(), static_cast<std::size_t>(HeardCar::kRate));
    double peak = 0.0, sum = 0.0;
    for (float v : s) {
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
        sum += static_cast<double>(v) * v;
    }
    const double rms = std::sqrt(sum / static_cast<double>(s.size()));
    // Decibels relative to full scale: an amplitude of 1.0 is 0 dB. The limit of −30 below equals
    // an rms of about 0.032, which catches a mix that avoids clipping merely by being almost
    // silent.
    RecordProperty("peak_dbfs", std::to_string(20.0 * std::log10(peak)));
    RecordProperty("rms_dbfs", std::to_string(20.0 * std::log10(rms)));
    EXPECT_LT(peak, 1.0);
    EXPECT_GT(20.0 * std::log10(rms), -30.0);
}

}  // namespace
