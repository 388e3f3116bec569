// Input scripts: JSON lines, each {"frame": F, ...} with one action, which the system
// applies at the start of frame F exactly as if the window had delivered it then. A "tap"
// goes further: it becomes the window's own finger events, seen from frame F + 1.

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/TypeInfo.h"
#include "platform/input/InputEvents.h"

namespace {
using Json = nlohmann::json;

// Indexed by the KeyCode value, so "Space" stands at 5 because KeyCode::Space is 5. A new key has
// to be inserted at the same place in both lists.
constexpr std::string_view kKeyNames[] = {
    "None",       "UpArrow",     "DownArrow", "LeftArrow", "RightArrow", "Space",     "LeftShift",
    "RightShift", "LeftControl", "Return",    "Escape",    "Tab",        "Backspace", "A",
    "B",          "C",           "D",         "E",         "F",          "G",         "H",
    "I",          "J",           "K",         "L",         "M",          "N",         "O",
    "P",          "Q",           "R",         "S",         "T",          "U",         "V",
    "W",          "X",           "Y",         "Z",         "Alpha0",     "Alpha1",    "Alpha2",
    "Alpha3",     "Alpha4",      "Alpha5",    "Alpha6",    "Alpha7",     "Alpha8",    "Alpha9",
    "F1",         "F2",          "F3",        "F4",        "F5",         "F6",        "F7",
    "F8",         "F9",          "F10",       "F11",       "F12"};
// Catches a missing or extra name, but not two names in swapped places.
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(KeyCode::Count));

// Starts at 1, so "None" is refused like an unknown name. The match is exact, including upper and
// lower case.
std::optional<KeyCode> KeyFromName(std::string_view name) {
    for (std::size_t i = 1; i < std::size(kKeyNames); ++i)
        if (kKeyNames[i] == name) return static_cast<KeyCode>(i);
    return std::nullopt;
}

// These words must stay the same as kPhaseNames below, or written scripts could not be read back.
std::optional<TouchPhase> PhaseFromName(std::string_view name) {
    if (name == "began") return TouchPhase::Began;
    if (name == "moved") return TouchPhase::Moved;
    if (name == "stationary") return TouchPhase::Stationary;
    if (name == "ended") return TouchPhase::Ended;
    if (name == "canceled") return TouchPhase::Canceled;
    return std::nullopt;
}

// Reads an array of exactly n numbers into out, which must have room for n. A wrong length leaves
// out untouched, while a bad element leaves the ones before it already written, so out counts only
// when true is returned.
bool ReadVec(const Json& j, std::size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!json_view::ToFloat(j[i], out[i])) return false;
    return true;
}

/// The action of one line, or what was expected instead.
std::variant<InputSystem::Event, std::string> ReadAction(const Json& j) {
    using Ui = InputSystem::UiAction;
    // The fields are tested in a fixed order and the first one found decides the action: a line
    // with both "key" and "touch" is read as a key. Fields that the chosen action does not use are
    // ignored.
    if (j.contains("key")) {
        const Json& k = j["key"];
        // The type is tested before get, which throws on a value that is not a string. A wrong
        // type and an unknown name then share one error.
        std::optional<KeyCode> key =
            k.is_string() ? KeyFromName(k.get<std::string>()) : std::nullopt;
        if (!key) return std::string("\"key\" to be a key name such as \"UpArrow\" or \"Space\"");
        // contains has to come first, because reading a missing field of a const JSON object with
        // [] is undefined.
        if (!j.contains("down") || !j["down"].is_boolean())
            return std::string("\"down\": true or false with \"key\"");
        return InputSystem::Event{input_event::Key{*key, j["down"].get<bool>()}};
    }
    if (j.contains("touch")) {
        const Json& t = j["touch"];
        int id = 0;
        float xy[2] = {0.0f, 0.0f};
        // The order within this condition matters: each field is known to exist before it is read,
        // and "id" must be a JSON integer, so 1.0 is refused.
        if (!t.is_object() || !t.contains("id") || !t["id"].is_number_integer() ||
            !json_view::ToInt(t["id"], id) || !t.contains("x") ||
            !json_view::ToFloat(t["x"], xy[0]) || !t.contains("y") ||
            !json_view::ToFloat(t["y"], xy[1]))
            return std::string(
                "\"touch\": {\"id\": whole number, \"x\": px, \"y\": px, \"phase\": ...}");
        // A missing phase becomes null, which fails the string test and gives the same message as
        // a wrong word.
        const Json phaseJson = t.value("phase", Json());
        std::optional<TouchPhase> phase =
            phaseJson.is_string() ? PhaseFromName(phaseJson.get<std::string>()) : std::nullopt;
        if (!phase)
            return std::string(
                "touch \"phase\" to be \"began\", \"moved\", \"stationary\", \"ended\" or "
                "\"canceled\"");
        return InputSystem::Event{input_event::Finger{id, Vec2{xy[0], xy[1]}, *phase}};
    }
    // "tap" has two forms. An object such as {"x": 100, "y": 50} is a tap at a screen point; a
    // string is a UI path and falls through to the table below.
    if (j.contains("tap") && j["tap"].is_object()) {
        const Json& t = j["tap"];
        if (!t.contains("x") || !t["x"].is_number() || !t.contains("y") || !t["y"].is_number())
            return std::string("\"tap\": {\"x\": px, \"y\": px} or the path of a UI element");
        return InputSystem::Event{input_event::Tap{Vec2{t["x"].get<float>(), t["y"].get<float>()}}};
    }
    constexpr std::pair<std::string_view, Ui::Kind> kUiKinds[] = {{"press", Ui::Kind::Press},
                                                                  {"release", Ui::Kind::Release},
                                                                  {"click", Ui::Kind::Click},
                                                                  {"tap", Ui::Kind::Tap}};
    // Here too the first match wins, so a line with both "press" and "release" is a press.
    for (const auto& [field, kind] : kUiKinds) {
        const std::string name(field);
        if (!j.contains(name)) continue;
        if (!j[name].is_string() || j[name].get<std::string>().empty())
            return "\"" + name + "\" to be the path of a UI element such as \"Canvas/GazPedal\"";
        Ui action;
        action.kind = kind;
        action.path = j[name].get<std::string>();
        // The point is optional, and hasAt records whether it was given, so [0, 0] is distinct
        // from no point.
        if (j.contains("at")) {
            float at[2];
            if (!ReadVec(j["at"], 2, at)) return std::string("\"at\": [x, y]");
            action.hasAt = true;
            action.at = {at[0], at[1]};
        }
        return InputSystem::Event{action};
    }
    if (j.contains("axis")) {
        if (!j["axis"].is_string() || j["axis"].get<std::string>().empty())
            return std::string("\"axis\" to be an axis name such as \"Horizontal\"");
        float v = 0.0f;
        // null is accepted beside numbers but the field itself must be there, so a forgotten value
        // is an error and not a silent release.
        if (!j.contains("value") || !(json_view::ToFloat(j["value"], v) || j["value"].is_null()))
            return std::string("\"value\": a number (or null to let go) with \"axis\"");
        std::optional<float> value;
        // For null the optional stays empty. A value of 0 fills it, so the axis being set to 0 and
        // being let go are different events.
        if (j["value"].is_number()) value = v;
        return InputSystem::Event{input_event::AxisOverride{j["axis"].get<std::string>(), value}};
    }
    if (j.contains("accel")) {
        float g[3];
        if (!ReadVec(j["accel"], 3, g)) return std::string("\"accel\": [x, y, z] in g");
        return InputSystem::Event{input_event::Accel{Vec3{g[0], g[1], g[2]}}};
    }
    // The kinds below are written by recorded drives (the window's mouse and pad).
    if (j.contains("mouse")) {
        // Sized for the longer form. The length tells the two apart: [10, 20] is a position alone,
        // [10, 20, 3, -1] adds the movement, and three numbers match neither.
        float at[4];
        if (ReadVec(j["mouse"], 2, at))
            return InputSystem::Event{input_event::MouseMove{Vec2{at[0], at[1]}}};
        if (ReadVec(j["mouse"], 4, at))
            return InputSystem::Event{
                input_event::MouseMotion{Vec2{at[0], at[1]}, Vec2{at[2], at[3]}}};
        return std::string("\"mouse\": [x, y] or [x, y, dx, dy]");
    }
    int index = 0;
    if (j.contains("mouseButton") || j.contains("padButton")) {
        // "mouseButton" wins when both fields are present, and it also sets the limit used below.
        const bool mouse = j.contains("mouseButton");
        const Json& b = mouse ? j["mouseButton"] : j["padButton"];
        // Mouse buttons run from 0 to 2 and pad buttons from 0 to 11. The check comes before the
        // cast, so the enum value is a real button.
        if (!b.is_number_integer() || !json_view::ToInt(b, index) || index < 0 ||
            index >= (mouse ? 3 : static_cast<int>(GamepadButton::Count)) || !j.contains("down") ||
            !j["down"].is_boolean())
            return std::string("a button number and \"down\": true or false");
        const bool down = j["down"].get<bool>();
        if (mouse) return InputSystem::Event{input_event::MouseButton{index, down}};
        return InputSystem::Event{input_event::PadButton{static_cast<GamepadButton>(index), down}};
    }
    if (j.contains("padAxis")) {
        float v = 0.0f;
        // Accepts axis numbers 0 to 5, again so that the cast yields a real axis. The value itself
        // is not limited here.
        if (!j["padAxis"].is_number_integer() || !json_view::ToInt(j["padAxis"], index) ||
            index < 0 || index >= static_cast<int>(GamepadAxis::Count) || !j.contains("value") ||
            !json_view::ToFloat(j["value"], v))
            return std::string("\"padAxis\": an axis number and \"value\": a number");
        return InputSystem::Event{input_event::PadAxis{static_cast<GamepadAxis>(index), v}};
    }
    // The presence of the field is enough; its value is not read.
    if (j.contains("releaseAll")) return InputSystem::Event{input_event::ReleaseAll{}};
    if (j.contains("focus")) {
        if (!j["focus"].is_boolean()) return std::string("\"focus\": true or false");
        return InputSystem::Event{input_event::Focus{j["focus"].get<bool>()}};
    }
    if (j.contains("screen")) {
        const Json& s = j["screen"];
        int w = 0;
        int h = 0;
        // Sizes from 1 to 16384 pixels a side are accepted, so zero and negative sizes never
        // become an event.
        if (!s.is_array() || s.size() != 2 || !json_view::ToInt(s[0], w) ||
            !json_view::ToInt(s[1], h) || w < 1 || h < 1 || w > 16384 || h > 16384)
            return std::string("\"screen\": [width, height] in pixels");
        return InputSystem::Event{input_event::ScreenSize{w, h}};
    }
    if (j.contains("touches")) {
        const Json& list = j["touches"];
        if (!list.is_array()) return std::string("\"touches\": a list of fingers");
        // An empty list is valid and means no fingers at all. One bad finger refuses the whole
        // line, so a partial set is not passed on.
        input_event::Touches all;
        for (const Json& f : list) {
            Touch touch;
            float xy[2];
            // Runs before the object test below, so it makes its own checks first; an entry that
            // is no object simply gets no phase.
            std::optional<TouchPhase> phase =
                f.is_object() && f.contains("phase") && f["phase"].is_string()
                    ? PhaseFromName(f["phase"].get<std::string>())
                    : std::nullopt;
            if (!f.is_object() || !f.contains("id") || !json_view::ToInt(f["id"], touch.fingerId) ||
                !f.contains("at") || !ReadVec(f["at"], 2, xy) || !phase)
                return std::string("each finger as {\"id\", \"at\": [x, y], \"phase\"}");
            // Only id, position and phase come from the script; deltaPosition keeps its default of
            // zero.
            touch.position = {xy[0], xy[1]};
            touch.phase = *phase;
            all.touches.push_back(touch);
        }
        return InputSystem::Event{std::move(all)};
    }
    // Reached when no known field was found. A new action belongs in this list as well as in the
    // tests above.
    return std::string(
        "one of \"key\", \"touch\", \"press\", \"release\", \"click\", \"tap\", \"axis\", "
        "\"accel\", \"mouse\", \"mouseButton\", \"padButton\", \"padAxis\", \"touches\", "
        "\"releaseAll\", \"focus\" or \"screen\"");
}

// Indexed by the TouchPhase value, so the order must follow the enum.
constexpr std::string_view kPhaseNames[] = {"began", "moved", "stationary", "ended", "canceled"};

Json Pair(Vec2 v) {
    return Json::array({v.x, v.y});
}
}  // namespace

// Turns the whole text into lines sorted by frame, or returns the first error and no lines. The
// source is used only in messages.
Result<std::vector<InputSystem::ScriptLine>> InputSystem::ParseScript(std::string_view text,
                                                                      const std::string& source) {
    std::vector<ScriptLine> lines;
    int number = 0;
    std::size_t start = 0;
    // The <= lets an empty text or the piece after a final newline pass through once as a blank
    // line. For a two-character text ending in a newline, start goes 0, 2, 3, and 3 ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank lines are skipped, so the number in an error matches the file.
        ++number;
        // Counting a carriage return as blank makes empty lines of files with Windows line ends
        // pass as well.
        if (raw.find_first_not_of(" \t\r") == std::string_view::npos) continue;

        // Builds messages such as "drive.txt:3: expected ...", so the texts from ReadAction are
        // worded to follow "expected".
        auto fail = [&](const std::string& expected) {
            return Error{source + ":" + std::to_string(number) + ": expected " + expected};
        };
        // Without exceptions, malformed JSON comes back as a discarded value, which the next line
        // tests.
        const Json j = Json::parse(raw, nullptr, /*allow_exceptions=*/false);
        if (j.is_discarded() || !j.is_object()) return fail("a JSON object {\"frame\": F, ...}");
        // Frames count from 1 and must be written as integers: 0, -2 and 1.5 are all refused.
        if (!j.contains("frame") || !j["frame"].is_number_integer() ||
            j["frame"].get<std::int64_t>() < 1)
            return fail("\"frame\": a whole number from 1");
        auto action = ReadAction(j);
        // ReadAction returns either an event or a description of what it wanted; a string here
        // means failure.
        if (auto* expected = std::get_if<std::string>(&action)) return fail(*expected);
        lines.push_back(
            {j["frame"].get<std::int64_t>(), std::move(std::get<InputSystem::Event>(action))});
        if (end == text.size()) break;
    }
    // Lines may come in any order; within a frame they keep the order of the file.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const ScriptLine& a, const ScriptLine& b) { return a.frame < b.frame; });
    return lines;
}

// The counterpart of ParseScript: gives one event as a line that ReadAction understands, without a
// line break. An empty string means the event has no line of its own, so the caller has to test
// for it.
std::string InputSystem::WriteScriptLine(std::int64_t frame, const Event& e) {
    Json j = {{"frame", frame}};
    bool written = true;
    // The branch is chosen at compile time by the event's type. A type added to Event without a
    // branch here would still compile and give a line with only "frame", which ParseScript
    // refuses.
    std::visit(
        [&](const auto& ev) {
            using T = std::decay_t<decltype(ev)>;
            if constexpr (std::is_same_v<T, input_event::Key>) {
                // A key the game has no name for changes nothing, so it is not written.
                written = ev.key != KeyCode::None && ev.key != KeyCode::Count;
                // The test also protects the lookup, since Count would index one past the last
                // name.
                if (written) j["key"] = std::string(kKeyNames[static_cast<std::size_t>(ev.key)]);
                j["down"] = ev.down;
            } else if constexpr (std::is_same_v<T, input_event::ReleaseAll>) {
                j["releaseAll"] = true;
            } else if constexpr (std::is_same_v<T, input_event::MouseMove>) {
                j["mouse"] = Pair(ev.position);
            } else if constexpr (std::is_same_v<T, input_event::MouseMotion>) {
                // Four numbers in one array, the form that ReadAction takes as position followed
                // by movement.
                j["mouse"] = {ev.position.x, ev.position.y, ev.motion.x, ev.motion.y};
            } else if constexpr (std::is_same_v<T, input_event::MouseButton>) {
                j["mouseButton"] = ev.button;
                j["down"] = ev.down;
            } else if constexpr (std::is_same_v<T, input_event::Finger>) {
                // A single finger has separate "x" and "y" fields, while the fingers of "touches"
                // use an "at" pair; the reader expects this difference.
                j["touch"] = {{"id", ev.id},
                              {"x", ev.position.x},
                              {"y", ev.position.y},
                              {"phase", std::string(kPhaseNames[static_cast<int>(ev.phase)])}};
            } else if constexpr (std::is_same_v<T, input_event::Touches>) {
                // Starts as an array so that no fingers is written as []. A default JSON value
                // would be null, which the reader refuses.
                Json list = Json::array();
                for (const Touch& touch : ev.touches)
                    list.push_back(
                        {{"id", touch.fingerId},
                         {"at", Pair(touch.position)},
                         {"phase", std::string(kPhaseNames[static_cast<int>(touch.phase)])}});
                j["touches"] = std::move(list);
            } else if constexpr (std::is_same_v<T, input_event::Accel>) {
                j["accel"] = {ev.g.x, ev.g.y, ev.g.z};
            } else if constexpr (std::is_same_v<T, input_event::PadButton>) {
                j["padButton"] = static_cast<int>(ev.button);
                j["down"] = ev.down;
            } else if constexpr (std::is_same_v<T, input_event::PadAxis>) {
                // Count is no axis and the reader would reject its number, so such an event is
                // dropped.
                written = ev.axis != GamepadAxis::Count;
                j["padAxis"] = static_cast<int>(ev.axis);
                j["value"] = ev.value;
            } else if constexpr (std::is_same_v<T, input_event::AxisOverride>) {
                j["axis"] = ev.name;
                // An empty override is written as an explicit null, because the reader requires
                // "value" to be present.
                j["value"] = ev.value ? Json(*ev.value) : Json();
            } else if constexpr (std::is_same_v<T, input_event::Tap> ||
                                 std::is_same_v<T, input_event::Focus> ||
                                 std::is_same_v<T, input_event::ScreenSize>) {
                // A tap is written as the finger events it becomes; the window's focus and
                // size are written by whoever records the drive, as the engine saw them.
                written = false;
            } else if constexpr (std::is_same_v<T, InputSystem::UiAction>) {
                // Indexed by the action's kind, so the order has to follow UiAction::Kind. The
                // word chosen becomes the field name, with the element's path as its value.
                constexpr const char* kKinds[] = {"press", "release", "click", "tap"};
                j[kKinds[static_cast<int>(ev.kind)]] = ev.path;
                // Left out when no point was given, so hasAt comes back the same on reading.
                if (ev.hasAt) j["at"] = Pair(ev.at);
            }
        },
        e.data);
    if (!written) return {};
    // An indent of -1 keeps the object on one line, and line breaks inside strings are escaped, as
    // a format of one object per line needs. Invalid UTF-8 in a name or path is replaced, where
    // the default handling would throw.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}
