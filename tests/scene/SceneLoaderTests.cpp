/*
 * Exercises the scene loader from JSON text to live objects, with the files under tests/data/scene
 * as input. The successful path loads one scene through LoadSceneFromFile, hands it to the
 * fixture's engine and reads Probe fields back to see what was set. The failing path runs
 * ReadSceneFile or ParseScene and, where parsing succeeds, BuildScene, then checks the text of the
 * error. Smaller tests call the number, UTF-8, file reading and line counting helpers directly.
 * Log capture has to start before a load, because unresolved references show up as log lines and
 * not as errors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/JsonFile.h"
#include "platform/scene/PrefabField.h"
#include "platform/scene/SceneLoader.h"
#include "scene/Probe.h"
#include "support/LogCapture.h"
#include "support/SceneFixture.h"

namespace {

// An unset or empty KORAVEN_ROOT falls back to the working directory, so the tests must then be
// started from the folder that holds tests/data.
std::string Root() {
    const char* root = std::getenv("KORAVEN_ROOT");
    return root && *root ? root : ".";
}
std::string DataDir() {
    return Root() + "/tests/data/scene";
}

// Each call makes a separate library object over the same folder, so tests do not share one.
std::shared_ptr<PrefabLibrary> Prefabs() {
    return std::make_shared<PrefabLibrary>(DataDir() + "/prefabs");
}

// Loads first.json afresh for each test into an engine of its own, so a test may add objects
// without affecting the next.
class FirstScene : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use the scene
    // without checking that it loaded.
    void SetUp() override {
        Result<std::unique_ptr<Scene>> loaded =
            LoadSceneFromFile(DataDir() + "/scenes/first.json", Prefabs());
        ASSERT_TRUE(loaded) << loaded.error();
        fixture.engine.SetScene(std::move(loaded.value()));
    }
    Scene& scene() { return fixture.scene(); }
    // Null stands for both a missing object and an object without a Probe. Callers that
    // dereference the result at once rely on the data file holding that path.
    Probe* ProbeAt(const char* path) {
        GameObject* go = scene().FindPath(path);
        return go ? go->GetComponent<Probe>() : nullptr;
    }

    // Declared before the fixture, so capture is already on when SetUp loads the scene and stays
    // on while the fixture is destroyed.
    LogCapture log{/*quiet=*/true};
    SceneFixture fixture;
};

// Lights/Left is inactive, which separates three things: FindPath still reaches it, Find by name
// does not, and its OnSetUp has not run. Ground is the active counterpart, set up exactly once
// although no frame has been stepped.
TEST_F(FirstScene, ObjectsTakeTheirNamesTagsFlagsAndPoses) {
    EXPECT_EQ(scene().name(), "First");
    GameObject* player = scene().FindPath("Player");
    ASSERT_NE(player, nullptr);
    const Vec3 p = player->transform().localPosition();
    EXPECT_EQ(p, Vec3(1, 2, 3));
    EXPECT_NEAR(player->transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(player->transform().localScale(), Vec3(2, 2, 2));

    GameObject* left = scene().FindPath("Lights/Left");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->tag, "Lamp");
    EXPECT_FALSE(left->activeInHierarchy());
    EXPECT_EQ(scene().Find("Left"), nullptr) << "objects under an inactive parent are hidden";
    EXPECT_FALSE(left->GetComponent<Probe>()->enabled());
    EXPECT_EQ(left->GetComponent<Probe>()->setUps, 0) << "inactive objects are not set up";
    EXPECT_EQ(ProbeAt("Ground")->setUps, 1);
}

// Player refers to Lights/Left, which comes later in the file, so a loader that resolved
// references while creating objects would leave targets[1] null. The third entry is null while the
// log stays empty, so a null entry keeps its place in the list and is not reported as unresolved.
TEST_F(FirstScene, ReferencesResolveAfterTheWholeSceneIsBuilt) {
    Probe* player = ProbeAt("Player");
    EXPECT_EQ(player->target.get(), scene().FindPath("Ground"));
    ASSERT_EQ(player->targets.size(), 3u);
    EXPECT_EQ(player->targets[0].get(), scene().FindPath("Ground"));
    EXPECT_EQ(player->targets[1].get(), scene().FindPath("Lights/Left"))
        << "a later object, inactive";
    EXPECT_EQ(player->targets[2].get(), nullptr);
    EXPECT_EQ(player->peer.get(), ProbeAt("Lights/Left"));
    // The streamed message is evaluated only when the assertion fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// A name used inside a prefab is looked up in that copy first, root included, and only then in the
// scene. A search that began at the scene could give both cars the same wheel, which the last
// check would catch.
TEST_F(FirstScene, PrefabReferencesLookFromThePrefabRootFirst) {
    for (const char* car : {"Car1", "Car2"}) {
        SCOPED_TRACE(car);
        GameObject* root = scene().FindPath(car);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(ProbeAt(car)->target.get(), root->FindChild("FrontWheel"));
        const std::string front = std::string(car) + "/FrontWheel";
        const std::string rear = std::string(car) + "/RearWheel";
        EXPECT_EQ(ProbeAt(front.c_str())->target.get(), root) << "the prefab root by its own name";
        EXPECT_EQ(ProbeAt(rear.c_str())->target.get(), scene().FindPath("Ground"))
            << "then the scene";
    }
    // Each copy points into itself, not into the first copy.
    EXPECT_NE(ProbeAt("Car1")->target.get(), ProbeAt("Car2")->target.get());
}

// Car1 carries the overrides and Car2 is the copy to compare with: radius is 2.5 against 1.0, and
// targets has one entry against two. Car2 keeping its values also shows that overriding one copy
// does not change the other.
TEST_F(FirstScene, OverridesWinOverThePrefab) {
    Probe* car1 = ProbeAt("Car1");
    Probe* car2 = ProbeAt("Car2");
    EXPECT_FLOAT_EQ(car1->radius, 2.5f);
    EXPECT_FLOAT_EQ(car2->radius, 1.0f);
    EXPECT_EQ(car1->label, "car") << "fields not overridden keep the prefab's value";
    EXPECT_EQ(scene().FindPath("Car1")->tag, "Vehicle");
    EXPECT_EQ(scene().FindPath("Car1")->transform().localPosition(), Vec3(5, 0, 0));
    ASSERT_EQ(car1->targets.size(), 1u) << "a list is replaced, not merged";
    EXPECT_EQ(car1->targets[0].get(), scene().FindPath("Car1/RearWheel"));
    EXPECT_EQ(car2->targets.size(), 2u);

    EXPECT_EQ(ProbeAt("Car1/FrontWheel")->label, "front");
    EXPECT_FLOAT_EQ(ProbeAt("Car1/FrontWheel")->radius, 0.3f);
    EXPECT_EQ(ProbeAt("Car2/FrontWheel")->label, "");
    ASSERT_NE(ProbeAt("Car1/Spoiler"), nullptr) << "a child the prefab lacks is added";
    EXPECT_EQ(ProbeAt("Car1/Spoiler")->label, "added");
    // An override of type Probe is applied to the Probe the prefab already has; adding another
    // component instead would make this 2.
    EXPECT_EQ(scene().FindPath("Car1")->GetComponents<Probe>().size(), 1u);
}

// The field keeps a template, and each Instantiate call builds a new object from it. References
// are resolved per copy: if the template's own target were resolved once and copied, a and b would
// share it.
TEST_F(FirstScene, PrefabFieldsInstantiateFreshCopies) {
    Probe* car = ProbeAt("Car1");
    ASSERT_TRUE(car->spawn);
    EXPECT_EQ(car->spawn.name(), "puff");
    GameObject* a = scene().Instantiate(car->spawn, Vec3(0, 1, 0), Quat(1, 0, 0, 0));
    GameObject* b = scene().Instantiate(car->spawn, Vec3(0, 2, 0), Quat(1, 0, 0, 0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetComponent<Probe>()->target.get(), a) << "\".\" is the copy's own root";
    EXPECT_EQ(b->GetComponent<Probe>()->target.get(), b);
    // No frame is stepped here, so Instantiate itself must have run OnSetUp before returning.
    EXPECT_EQ(b->GetComponent<Probe>()->setUps, 1);
    EXPECT_EQ(b->transform().position(), Vec3(0, 2, 0));
}

// An unresolved reference does not fail the load; the field stays null and the log says where it
// came from. The scene is inspected straight from the result and never given to the engine, so
// both the lookup and the logging must happen during LoadSceneFromFile.
TEST(SceneLoader, UnresolvedReferenceIsOneLogLineAndNull) {
    LogCapture log{/*quiet=*/true};
    SceneFixture fixture;
    Result<std::unique_ptr<Scene>> loaded =
        LoadSceneFromFile(DataDir() + "/scenes/unresolved.json", Prefabs());
    ASSERT_TRUE(loaded) << loaded.error();
    GameObject* player = loaded.value()->FindPath("Player");
    EXPECT_EQ(player->GetComponent<Probe>()->target.get(), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string& line = log.lines[0];
    for (const char* part : {"unresolved.json", "Player", "Probe.target", "Nowhere/Wheel"})
        EXPECT_NE(line.find(part), std::string::npos) << part << " missing from: " << line;
}

// Reading stops at the parsed source, so the syntax message is checked without building any
// object.
TEST(SceneLoader, SyntaxErrorNamesTheFileAndLine) {
    auto prefabs = Prefabs();
    Result<SceneSource> source = ReadSceneFile(DataDir() + "/scenes/broken.json", *prefabs);
    ASSERT_FALSE(source);
    EXPECT_NE(source.error().find("broken.json:7:"), std::string::npos) << source.error();
    EXPECT_NE(source.error().find("expected"), std::string::npos) << source.error();
    EXPECT_EQ(source.error().find('\n'), std::string::npos) << "one line";
}

// /dev/zero reports no size and never runs out, so a check of the size beforehand would let it
// through; the limit has to be applied while reading. The folder case covers a path that exists
// but holds no file content.
TEST(DataFiles, AFileThatNeverEndsOrIsAFolderIsRefused) {
    Result<std::string> endless = ReadDataFile("/dev/zero");
    ASSERT_FALSE(endless);
    EXPECT_NE(endless.error().find("larger than 16 MB"), std::string::npos) << endless.error();
    Result<Json> folder = ReadJsonFile(DataDir());
    ASSERT_FALSE(folder);
    EXPECT_NE(folder.error().find("folder"), std::string::npos) << folder.error();
    // A limit of 8 bytes in place of the 16 MB default makes an ordinary small file too large.
    Result<std::string> small = ReadDataFile(DataDir() + "/build.json", 8);
    EXPECT_FALSE(small) << "the bound is the caller's";
}

// Each number goes to both ToInt and ToFloat, since a value can suit one and not the other: 7.5 is
// a valid float but no whole number, and 3e9 is whole but past the int range. Digits inside a
// string are refused by both.
TEST(FieldValues, NumbersOutsideTheirTypeAreRefusedNotWrapped) {
    struct Case {
        const char* json;
        bool intOk;
        // Compared only when intOk is set; the 0 in the refused rows is a filler.
        int asInt;
        bool floatOk;
    };
    // The rows probe the edges of both types. 2147483647 is the largest 32-bit int and 2147483648
    // is one too many; 4294967297 is 2^32 + 1, which a plain cast would cut down to 1. A float
    // ends near 3.4028e38, so 3.4e38 fits and 1e39 does not. The lowest int is written as
    // -2147483647 - 1 because the literal 2147483648 does not fit an int before the minus is
    // applied.
    const Case cases[] = {
        {"7", true, 7, true},
        {"-7", true, -7, true},
        {"7.0", true, 7, true},
        {"7.5", false, 0, true},
        {"2147483647", true, 2147483647, true},
        {"-2147483648", true, -2147483647 - 1, true},
        {"2147483648", false, 0, true},
        {"4294967297", false, 0, true},  // not 1
        {"18446744073709551615", false, 0, true},
        {"3e9", false, 0, true},
        {"-1e300", false, 0, false},
        {"3.4e38", false, 0, true},
        {"1e39", false, 0, false},  // not infinity
        {"\"7\"", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The parser keeps whole numbers as signed or unsigned 64-bit integers and numbers with a
        // point or exponent as doubles, so the rows reach the converters in all three forms.
        const Json j = Json::parse(c.json);
        int i = 0;
        EXPECT_EQ(json_view::ToInt(j, i), c.intOk);
        if (c.intOk) {
            EXPECT_EQ(i, c.asInt);
        }
        float f = 0.0f;
        EXPECT_EQ(json_view::ToFloat(j, f), c.floatOk);
        if (c.floatOk) {
            EXPECT_TRUE(std::isfinite(f));
        }
    }
}

TEST(FieldValues, TextMustBeWellFormedUtf8) {
    EXPECT_TRUE(IsValidUtf8("Araba1"));
    EXPECT_TRUE(IsValidUtf8("Yakıt Göstergesi"));
    EXPECT_TRUE(IsValidUtf8("\xf0\x9f\x9a\x97"));  // a car, four bytes
    // These are malformed in several ways, among them a lead byte with nothing after it, a
    // continuation byte with no lead and an overlong form.
    for (const char* bad :
         {"\xff", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "ab\x80", "\xe2\x82"})
        EXPECT_FALSE(IsValidUtf8(bad)) << testing::PrintToString(bad);
}

TEST(SceneLoader, LineOfOffsetCountsNewlinesBeforeIt) {
    const std::string text = "a\nbc\n\nd";
    EXPECT_EQ(LineOfOffset(text, 0), 1);
    EXPECT_EQ(LineOfOffset(text, 1), 1);
    EXPECT_EQ(LineOfOffset(text, 2), 2);
    EXPECT_EQ(LineOfOffset(text, 5), 3);
    EXPECT_EQ(LineOfOffset(text, 6), 4);
    EXPECT_EQ(LineOfOffset(text, 99), 4);
}

/// A scene whose objects list holds a list `depth` levels deep.
const std::string& DeepList(int depth) {
    // Built from the depth of the first call and kept until the program ends, so a BadScene can
    // hold its c_str(). A later call with another depth would get the same text. A depth of 2
    // gives {"objects": [[[]]]}.
    static const std::string text =
        R"({"objects": [)" + std::string(depth, '[') + std::string(depth, ']') + "]}";
    return text;
}
/// A scene of objects nested `depth` deep through their children.
const std::string& DeepChildren(int depth) {
    // The lambda lets the loop run inside the static's initialiser; as in DeepList, only the first
    // depth counts and the text outlives the test cases.
    static const std::string text = [depth] {
        std::string entry = R"({"name": "o"})";
        // Wraps the object so far in a new parent. Each turn adds two JSON levels, an object and a
        // list, so 80 turns add 160 and pass a limit of 128.
        for (int i = 0; i < depth; ++i) entry = R"({"name": "o", "children": [)" + entry + "]}";
        return R"({"objects": [)" + entry + "]}";
    }();
    return text;
}

// One faulty scene and what its error must say. The text is held as a plain pointer, so it must be
// a literal or a string that outlives the tests.
struct BadScene {
    // Also becomes part of the test's name, so it must be unique and use only characters
    // GoogleTest accepts there.
    const char* name;
    const char* text;
    std::vector<const char*> mustName;
    /// The file the message starts with: the scene, or the prefab where the fault is.
    const char* file = "bad.json";
};
// GoogleTest finds this through the namespace of BadScene and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const BadScene& c, std::ostream* os) {
    *os << c.name;
}

class BadScenes : public ::testing::TestWithParam<BadScene> {};

// A fault may surface in either stage, so a scene that parses is also built, and whichever stage
// refuses it supplies the message. Passing both stages is itself the failure.
TEST_P(BadScenes, FailWithOneMessageNamingTheProblem) {
    const BadScene& c = GetParam();
    SceneFixture fixture;
    auto prefabs = Prefabs();
    Result<SceneSource> source = ParseScene(c.text, "bad.json", *prefabs);
    std::string error;
    if (!source) {
        error = source.error();
    } else {
        Result<std::unique_ptr<Scene>> built = BuildScene(source.value(), prefabs);
        ASSERT_FALSE(built) << "the scene should not load";
        error = built.error();
    }
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
    // The file may have a folder in front of it, so this compares positions instead of asking for
    // position 0: the name must come before the first colon followed by a space. In "bad.json:3:
    // ..." that colon is the one after the line number.
    EXPECT_LT(error.find(c.file), error.find(": "))
        << "the message starts with the file: " << error;
    for (const char* part : c.mustName)
        EXPECT_NE(error.find(part), std::string::npos) << part << " in: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(fixture.scene().name(), "Test") << "the running scene is untouched";
}

// Indices in the expected paths count from 0, so objects[1].components[1] is the second component
// of the second object. The fourth value is given only where the fault lies in a prefab, and
// "prefabs/fan" is a prefix that fits whichever fan file is reported. 1e400 is too large even for
// a double, so the parser itself refuses it and no object path is expected, while 1e39 parses and
// is refused at its field.
INSTANTIATE_TEST_SUITE_P(
    SceneLoader, BadScenes,
    ::testing::Values(
        BadScene{"UnknownField",
                 R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Probe"},
                     {"type": "Probe", "radus": 1}]}]})",
                 {"objects[1].components[1].radus", "Probe has no field \"radus\""}},
        BadScene{"UnknownType",
                 R"({"objects": [{"name": "A", "components": [{"type": "Wheeel"}]}]})",
                 {"objects[0].components[0].type", "unknown component type \"Wheeel\""}},
        BadScene{
            "WrongFieldValue",
            R"({"objects": [{"name": "A", "children": [{"components": [{"type": "Probe", "radius": "big"}]}]}]})",
            {"objects[0].children[0].components[0].radius", "expected a number"}},
        BadScene{"WrongPose",
                 R"({"objects": [{"name": "A", "position": [1, 2]}]})",
                 {"objects[0].position", "expected a list of 3 numbers"}},
        BadScene{"UnknownObjectKey",
                 R"({"objects": [{"name": "A", "positon": [1, 2, 3]}]})",
                 {"objects[0].positon", "unknown key"}},
        BadScene{"MissingPrefab",
                 R"({"objects": [{"prefab": "no_such_car"}]})",
                 {"objects[0].prefab", "no_such_car.json"}},
        BadScene{"PrefabNameLeavingTheFolder",
                 R"({"objects": [{"prefab": "../scenes/first"}]})",
                 {"objects[0].prefab", "not a prefab name"}},
        BadScene{"PrefabContainingItself",
                 R"({"objects": [{"prefab": "loop"}]})",
                 {"contains itself"},
                 "prefabs/loop.json"},
        BadScene{"OverrideOfUnknownField",
                 R"({"objects": [{"prefab": "probe_car", "children": [{"name": "FrontWheel",
                     "components": [{"type": "Probe", "raduis": 2}]}]}]})",
                 {"objects[0].children[0].components[0].raduis", "Probe has no field"}},
        BadScene{"NoObjectsList", R"({"name": "Empty"})", {"objects", "expected a list"}},
        BadScene{"SyntaxError", "{\n\"objects\": [\n{\"name\": \"A\",}\n]}", {"bad.json:3:"}},
        // A key given twice: one of the two values would go unnoticed.
        BadScene{"DuplicateKey",
                 R"({"objects": [{"name": "A", "tag": "x", "name": "B"}]})",
                 {"objects[0].name", "duplicate key \"name\""}},
        BadScene{"DuplicateField",
                 R"({"objects": [{"name": "A", "components": [{"type": "Probe", "radius": 1,
                     "radius": 2}]}]})",
                 {"objects[0].components[0].radius", "duplicate key"}},
        // Numbers that no float or int of the game can hold.
        BadScene{
            "FloatPastTheRangeOfAFloat",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "radius": 1e39}]}]})",
            {"objects[0].components[0].radius", "3.4e38"}},
        BadScene{"PosePastTheRangeOfAFloat",
                 R"({"objects": [{"name": "A", "scale": [1, -1e300, 1]}]})",
                 {"objects[0].scale", "at item 1"}},
        BadScene{"NumberPastAnyType",
                 R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
                 {"number overflow"}},
        BadScene{
            "WholeNumberPastAnInt",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "setUps": 4294967297}]}]})",
            {"objects[0].components[0].setUps", "2147483647"}},
        BadScene{
            "FloatIntoAnIntPastItsRange",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "setUps": 3e9}]}]})",
            {"objects[0].components[0].setUps", "whole number"}},
        // A field's own range.
        BadScene{"NegativeMass",
                 R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mass": -2}]}]})",
                 {"objects[0].components[0].mass", "above 0"}},
        BadScene{"ZeroMass",
                 R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mass": 0}]}]})",
                 {"objects[0].components[0].mass", "above 0"}},
        // Bounds that keep a hostile file from the stack and the memory.
        BadScene{"NestingPastTheDepthLimit",
                 DeepList(300).c_str(),
                 {"objects[0][0][0]", "nested deeper than 128 levels"}},
        BadScene{"ChildrenPastTheDepthLimit",
                 DeepChildren(80).c_str(),
                 {"objects[0].children[0].children[0]", "nested deeper"}},
        BadScene{"PrefabsMakingAMillionObjects",
                 R"({"objects": [{"prefab": "fan0"}]})",
                 {"more than 100000 objects"},
                 "prefabs/fan"},
        BadScene{"TemplateNamingItsOwnPrefab",
                 R"({"objects": [{"name": "A", "components": [{"type": "Probe",
                     "spawn": {"prefab": "self_spawn"}}]}]})",
                 {"objects[0].components[0].spawn", "contains itself through a template field"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
