// A lap is every gate passed in order going forward: a car moved along a path through a
// small circuit of gates, with the times and the best-lap file checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "laps/EnIyiTurlar.h"
#include "laps/HayaletAraba.h"
#include "laps/KontrolNoktasi.h"
#include "laps/TurSayaci.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SettingsStoreSystem.h"
#include "platform/ui/Text.h"
#include "scenes/Ayarlar.h"
#include "scenes/Dil.h"
#include "support/SceneFixture.h"

namespace fs = std::filesystem;

namespace {

std::string TempDir() {
    std::string pattern = (fs::temp_directory_path() / "koraven-laps-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    return pattern;
}

void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct CrossingCase {
    const char* what;
    Vec3 from, to;
    bool passes;
    float fraction;
};

TEST(Gate, PassesOnlyGoingForwardWithinItsWidthAndHeight) {
    SceneFixture fx;
    GameObject* go = fx.Make("Kapi");
    go->transform().SetPosition({10, 0, 0});
    go->transform().SetEulerAngles({0, 90, 0});  // driven along +X
    auto* gate = fx.Add<KontrolNoktasi>(go);
    gate->genislik = 20;
    gate->yukseklik = 5;
    const CrossingCase cases[] = {
        {"straight through", {8, 0, 0}, {12, 0, 0}, true, 0.5f},
        {"near its edge", {9, 1, 9.5f}, {11, 1, 9.5f}, true, 0.5f},
        {"ending on the line", {6, 0, 0}, {10, 0, 0}, true, 1.0f},
        {"the wrong way", {12, 0, 0}, {8, 0, 0}, false, 0},
        {"beside it", {8, 0, 10.5f}, {12, 0, 10.5f}, false, 0},
        {"over it", {8, 6, 0}, {12, 6, 0}, false, 0},
        {"not reaching it", {6, 0, 0}, {9.9f, 0, 0}, false, 0},
        {"already past it", {10, 0, 0}, {12, 0, 0}, false, 0},
        {"slanting across", {9, 0, -3}, {13, 0, 3}, true, 0.25f},
    };
    for (const CrossingCase& c : cases) {
        float fraction = -1;
        EXPECT_EQ(gate->Gecildi(c.from, c.to, fraction), c.passes) << c.what;
        if (c.passes) {
            EXPECT_NEAR(fraction, c.fraction, 1e-5f) << c.what;
        }
    }
}

/// A square circuit of 100 m sides round the origin, driven anticlockwise seen from above
/// (+Z, then -X, then -Z, then +X), with the line on the first side and a checkpoint on
/// each of the other three.
class LapCircuit : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = TempDir();
        ASSERT_TRUE(store_.Open(dir_ + "/profile.db").ok());
        fx_.engine.AddSystem(store_);
        dil::Set(dil::Dil::Turkce);
        texts_ = fx_.Make("Yazilar");
        tur_ = fx_.Add<Text>(fx_.Make("Tur", texts_));
        sure_ = fx_.Add<Text>(fx_.Make("Sure", texts_));
        best_ = fx_.Add<Text>(fx_.Make("EnIyi", texts_));
        GameObject* laps = fx_.Make("Turlar");
        struct GateAt {
            Vec3 position;
            float yaw;
        };
        for (const GateAt& g : {GateAt{{50, 0, 0}, 0}, GateAt{{0, 0, 50}, -90},
                                GateAt{{-50, 0, 0}, 180}, GateAt{{0, 0, -50}, 90}}) {
            GameObject* go = fx_.Make("Kapi", laps);
            go->transform().SetPosition(g.position);
            go->transform().SetEulerAngles({0, g.yaw, 0});
            fx_.Add<KontrolNoktasi>(go);
        }
        counter_ = fx_.Add<TurSayaci>(laps);
        counter_->TurMetni = tur_;
        counter_->SureMetni = sure_;
        counter_->EnIyiMetni = best_;
        ghost_ = fx_.Add<HayaletAraba>(laps);
        ghost_->Sayac = counter_;
        car_ = fx_.Make("Araba1");
        car_->transform().SetPosition({50, 0, -10});
        // A body to copy, raised and turned on the car, with a collider the ghost must not get.
        GameObject* body = fx_.Make("Kaporta", car_);
        body->transform().SetLocalPosition({0, 0.5f, 0.25f});
        body->transform().SetLocalEulerAngles({0, 90, 0});
        fx_.Add<MeshFilter>(body)->mesh = std::make_shared<Mesh>();
        fx_.Add<MeshRenderer>(body)->SetMaterials(
            {Material{.name = "Boya", .color = {1, 0, 0, 1}}});
        fx_.Add<BoxCollider>(body);
    }
    void TearDown() override {
        fx_.engine.SetScene(nullptr);
        fx_.engine.RemoveSystem(store_);
        store_.Close();
        fs::remove_all(dir_);
    }

    /// Moves the car `metres` along the circuit at `speed` (negative: backwards), one
    /// step of the physics clock at a time.
    void Drive(float metres, float speed) {
        const float step = 0.02f;
        const int steps = static_cast<int>(std::fabs(metres / speed) / step + 0.5f);
        for (int i = 0; i < steps; ++i) {
            distance_ += static_cast<double>(speed) * step;
            car_->transform().SetPosition(OnSquare(distance_));
            car_->transform().SetEulerAngles({0, Heading(distance_), 0});
            fx_.Step(1, step);
        }
    }
    /// The way the car faces `metres` round the square, in degrees of yaw.
    static float Heading(double metres) {
        const double d = std::fmod(std::fmod(metres + 40.0, 400.0) + 400.0, 400.0);
        return d < 100 ? 0.0f : d < 200 ? -90.0f : d < 300 ? 180.0f : 90.0f;
    }
    /// The point `d` metres round the square from (50, 0, -10): the line is 10 m on, the
    /// checkpoints 110, 210 and 310 m, the line again 410 m.
    static Vec3 OnSquare(double metres) {
        const double perimeter = 400;
        const auto d = static_cast<float>(std::fmod(std::fmod(metres + 40.0, perimeter) + perimeter,
                                                    perimeter));  // from (50,-50)
        if (d < 100) return {50, 0, -50 + d};
        if (d < 200) return {50 - (d - 100), 0, 50};
        if (d < 300) return {-50, 0, 50 - (d - 200)};
        return {-50 + (d - 300), 0, -50};
    }

    SceneFixture fx_;
    SettingsStoreSystem store_;
    std::string dir_;
    GameObject* texts_ = nullptr;
    Text* tur_ = nullptr;
    Text* sure_ = nullptr;
    Text* best_ = nullptr;
    TurSayaci* counter_ = nullptr;
    HayaletAraba* ghost_ = nullptr;
    GameObject* car_ = nullptr;
    double distance_ = 0;  ///< m round the square; double, so the path itself does not drift
};

TEST_F(LapCircuit, ALapIsTimedFromLineToLineAndTheBestIsSaved) {
    // 10 m to the line at 20 m/s, then a lap of 400 m at 20 m/s: 20 s.
    Drive(10 + 400 + 4, 20);
    EXPECT_EQ(counter_->Tur, 1);
    EXPECT_NEAR(counter_->SonTur, 20.0f, 1e-3f);
    EXPECT_NEAR(counter_->EnIyiTur, 20.0f, 1e-3f);
    EXPECT_EQ(tur_->text, "TUR 2");
    EXPECT_EQ(best_->text, "EN İYİ 0:20.00");
    // The second lap is slower (4 m at 20 m/s, 396 m at 10 m/s): it counts, but the best
    // stays.
    Drive(400, 10);
    EXPECT_EQ(counter_->Tur, 2);
    EXPECT_NEAR(counter_->SonTur, 39.8f, 1e-3f);
    EXPECT_NEAR(counter_->EnIyiTur, 20.0f, 1e-3f);

    const EnIyiTurlar saved = EnIyiTurlar::Oku(dir_ + "/laps.json");
    ASSERT_TRUE(saved.EnIyi("Test", "Araba1").has_value());
    EXPECT_NEAR(*saved.EnIyi("Test", "Araba1"), 20.0f, 1e-3f);
    EXPECT_FALSE(fs::exists(dir_ + "/laps.json.tmp"));
    // The profile's own keys hold nothing of it.
    for (const auto& [key, value] : store_.table().Entries()) {
        EXPECT_EQ(key.find("Test"), std::string::npos) << key;
        EXPECT_EQ(key.find("Tur"), std::string::npos) << key;
        EXPECT_EQ(std::get_if<float>(&value), nullptr) << key;
    }
}

TEST_F(LapCircuit, TheSavedBestShowsOnTheNextDrive) {
    EnIyiTurlar table;
    ASSERT_TRUE(table.Kaydet("Test", "Araba1", 61.5f));
    ASSERT_TRUE(table.Kaydet("Test", "Araba2", 50.0f));
    ASSERT_TRUE(table.Yaz(dir_ + "/laps.json").ok());
    fx_.Step(1);
    EXPECT_FLOAT_EQ(counter_->EnIyiTur, 61.5f);
    EXPECT_EQ(best_->text, "EN İYİ 1:01.50");
    EXPECT_EQ(sure_->text, "0:00.00");
}

struct WrongLap {
    const char* what;
    std::vector<std::pair<float, float>> legs;  ///< metres, m/s
};

TEST_F(LapCircuit, SkippingACheckpointOrDrivingBackwardsIsNoLap) {
    const WrongLap cases[] = {
        // Over the line, then backwards across it and round the wrong way.
        {"backwards round", {{20, 20}, {-420, -20}}},
        // Reversing over the line and forward again restarts the lap, not ends it.
        {"back and forth over the line", {{20, 20}, {-20, -20}, {20, 20}}},
        // Up to the first checkpoint, back behind it, and on: passed once, still no lap
        // until the others are passed.
        {"half a lap", {{210, 20}}},
    };
    for (const WrongLap& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [metres, speed] : c.legs) Drive(metres, speed);
        EXPECT_EQ(counter_->Tur, 0);
        EXPECT_FALSE(fs::exists(dir_ + "/laps.json"));
    }
}

TEST_F(LapCircuit, ACheckpointCutAcrossTheInfieldVoidsTheLap) {
    Drive(120, 20);  // over the line and past the first checkpoint, to (-10, 50)
    // Straight across the middle to (-10, -50), missing the second checkpoint at (-50, 0),
    // then on round over the third and the line.
    for (int i = 1; i <= 100; ++i) {
        car_->transform().SetPosition({-10, 0, 50.0f - i});
        fx_.Step(1, 0.02f);
    }
    distance_ = 300;
    Drive(115, 20);
    EXPECT_EQ(counter_->Tur, 0) << "the lap skipped a checkpoint";
    EXPECT_TRUE(counter_->TurBasladi) << "crossing the line began a new lap";
    EXPECT_LT(counter_->TurSuresi, 1.0f);
    Drive(400, 20);
    EXPECT_EQ(counter_->Tur, 1) << "the next whole lap counts";
    EXPECT_NEAR(counter_->SonTur, 20.0f, 1e-3f);
}

TEST_F(LapCircuit, TheGhostDrivesTheBestLapBesideThePlayer) {
    ayarlar::Yaz(ayarlar::HayaletAraba, 1);
    Drive(10 + 400 + 4, 20);  // the best lap, at 20 m/s
    ASSERT_EQ(counter_->Tur, 1);
    EXPECT_TRUE(fs::exists(dir_ + "/ghost-Test-Araba1.json"));
    // The next lap at 10 m/s: the ghost is where the car was at the same time into the
    // best lap, twice as far round.
    for (int leg = 0; leg < 6; ++leg) {
        Drive(30, 10);
        GameObject* ghost = fx_.scene().Find("HayaletAraba");
        ASSERT_NE(ghost, nullptr);
        const float t = counter_->TurSuresi;
        const Vec3 expected = OnSquare(10.0 + 20.0 * t);
        EXPECT_NEAR(math::Length(ghost->transform().position() - expected), 0.0f, 0.05f)
            << "at " << t << " s";
        EXPECT_NEAR(ghost->transform().eulerAngles().y,
                    std::fmod(Heading(10.0 + 20.0 * t) + 360.0f, 360.0f), 0.5f);
    }
    // Its body is the car's, posed the same way on it, see-through and without a collider.
    GameObject* ghost = fx_.scene().Find("HayaletAraba");
    ASSERT_EQ(ghost->children().size(), 1u);
    GameObject& body = *ghost->children().front();
    EXPECT_NEAR(math::Length(body.transform().localPosition() - Vec3{0, 0.5f, 0.25f}), 0.0f, 1e-4f);
    EXPECT_NEAR(body.transform().localEulerAngles().y, 90.0f, 0.01f);
    const Material& paint = body.GetComponent<MeshRenderer>()->drawnMaterials().front();
    EXPECT_TRUE(paint.blended());
    EXPECT_FLOAT_EQ(paint.color.a, ghost_->Saydamlik);
    EXPECT_EQ(ghost->GetComponentInChildren<Collider>(), nullptr);
    // Switched off, it goes.
    ayarlar::Yaz(ayarlar::HayaletAraba, 0);
    Drive(10, 10);
    EXPECT_FALSE(ghost->activeSelf());
}

TEST_F(LapCircuit, NoGhostWithoutABestLapOrWithTheSettingOff) {
    const std::pair<const char*, int> cases[] = {{"no best lap yet", 1}, {"the setting off", 0}};
    for (const auto& [what, setting] : cases) {
        SCOPED_TRACE(what);
        ayarlar::Yaz(ayarlar::HayaletAraba, setting);
        Drive(100, 20);
        const GameObject* ghost = fx_.scene().Find("HayaletAraba");
        EXPECT_TRUE(ghost == nullptr || !ghost->activeSelf());
        Drive(314, 20);  // round to a best lap, for the next case
    }
}

TEST(GhostPath, PosesBetweenSamplesAreInterpolatedAndADamagedFileIsIgnored) {
    const HayaletIzi path = {{0, {0, 0, 0}, math::FromEuler({0, 0, 0})},
                             {1, {10, 0, 0}, math::FromEuler({0, 90, 0})},
                             {2, {10, 0, 20}, math::FromEuler({0, 90, 0})}};
    const std::pair<float, Vec3> cases[] = {{-1, {0, 0, 0}},
                                            {0.5f, {5, 0, 0}},
                                            {1.25f, {10, 0, 5}},
                                            {2, {10, 0, 20}},
                                            {9, {10, 0, 20}}};
    for (const auto& [t, position] : cases)
        EXPECT_NEAR(math::Length(HayaletAt(path, t).position - position), 0.0f, 1e-5f) << t;
    EXPECT_NEAR(HayaletAt(path, 0.5f).rotation.y, math::FromEuler({0, 45, 0}).y, 1e-4f);

    const std::string dir = TempDir();
    ASSERT_TRUE(HayaletYaz(dir + "/ghost.json", path).ok());
    const HayaletIzi read = HayaletOku(dir + "/ghost.json");
    ASSERT_EQ(read.size(), path.size());
    EXPECT_NEAR(math::Length(read[2].position - path[2].position), 0.0f, 1e-3f);
    for (const char* text :
         {"", "{\"format\": 1, \"poses\": [[0, 1, 2]]}", "[]",
          "{\"format\": 1, \"poses\": [[1,0,0,0,1,0,0,0], [0,0,0,0,1,0,0,0]]}"}) {
        WriteAll(dir + "/ghost.json", text);
        EXPECT_TRUE(HayaletOku(dir + "/ghost.json").empty()) << text;
    }
    fs::remove_all(dir);
}

TEST(LapTime, ShowsMinutesSecondsAndHundredths) {
    const std::pair<float, const char*> cases[] = {{0, "0:00.00"},
                                                   {5.004f, "0:05.00"},
                                                   {63.045f, "1:03.05"},
                                                   {600, "10:00.00"},
                                                   {59.999f, "1:00.00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(TurSayaci::SureYazisi(seconds), text);
}

TEST(BestLapFile, ADamagedFileIsLoggedAndIgnored) {
    const std::string dir = TempDir();
    const std::string path = dir + "/laps.json";
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"garbage", "\x01\x02not json at all"},
        {"truncated", R"({"format": 1, "best": {"Pist1": {"Araba1": 6)"},
        {"another format", R"({"format": 7, "best": {}})"},
        {"a time that is text", R"({"format": 1, "best": {"Pist1": {"Araba1": "fast"}}})"},
        {"a negative time", R"({"format": 1, "best": {"Pist1": {"Araba1": -3}}})"},
        {"a time past any float", R"({"format": 1, "best": {"Pist1": {"Araba1": 1e300}}})"},
        {"a list", "[1, 2, 3]"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        WriteAll(path, text);
        std::vector<std::string> lines;
        const int sink = Log::AddSink([&](const std::string& l) { lines.push_back(l); });
        EnIyiTurlar table = EnIyiTurlar::Oku(path);
        Log::RemoveSink(sink);
        EXPECT_FALSE(table.EnIyi("Pist1", "Araba1").has_value());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
        // A new best lap writes a good file over it.
        ASSERT_TRUE(table.Kaydet("Pist1", "Araba1", 70.0f));
        ASSERT_TRUE(table.Yaz(path).ok());
        EXPECT_FLOAT_EQ(*EnIyiTurlar::Oku(path).EnIyi("Pist1", "Araba1"), 70.0f);
    }
    fs::remove_all(dir);
}

TEST(BestLapFile, KeepsOnlyFasterLapsPerTrackAndCar) {
    EnIyiTurlar table;
    EXPECT_TRUE(table.Kaydet("Pist1", "Araba1", 70));
    EXPECT_FALSE(table.Kaydet("Pist1", "Araba1", 71));
    EXPECT_FALSE(table.Kaydet("Pist1", "Araba1", 70));
    EXPECT_TRUE(table.Kaydet("Pist1", "Araba1", 69));
    EXPECT_TRUE(table.Kaydet("Pist1", "Araba2", 80));
    EXPECT_TRUE(table.Kaydet("Pist2", "Araba1", 90));
    EXPECT_FALSE(table.Kaydet("Pist2", "Araba1", 0));
    EXPECT_FLOAT_EQ(*table.EnIyi("Pist1", "Araba1"), 69);
    EXPECT_FLOAT_EQ(*table.EnIyi("Pist1", "Araba2"), 80);
    EXPECT_FLOAT_EQ(*table.EnIyi("Pist2", "Araba1"), 90);
    EXPECT_FALSE(table.EnIyi("Pist2", "Araba2").has_value());
}

}  // namespace
