/*
 * Parses a watch expression, reads its value from a scene and formats that value for a CSV trace.
 * ParseWatchPath rejects bad syntax and unknown component types or fields up front, but does not
 * look for the object; ReadWatch looks it up on each call and gives null while it is missing.
 * "Transform" and "GameObject" are served by ReadPseudoField, other components by their registered
 * field table. Either way the value becomes JSON first, and Select then narrows it one part at a
 * time.
 */
#include "platform/app/Watch.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"

namespace {
// These two lists decide what ParseWatchPath accepts and must agree with the branches of
// ReadPseudoField: a name added only here would parse and then read as null.
constexpr const char* kTransformFields[] = {"position", "localPosition", "eulerAngles",
                                            "localEulerAngles", "localScale"};
constexpr const char* kObjectFields[] = {"active", "activeSelf", "name", "tag"};

template <std::size_t N>
bool Contains(const char* const (&list)[N], std::string_view name) {
    for (const char* item : list)
        if (name == item) return true;
    return false;
}

void WriteVec3(const Vec3& v, Json& out) {
    // Becomes a JSON array of three numbers, which is why ".y" can later pick element 1.
    out = {v.x, v.y, v.z};
}

// Returns true whenever the component is one of the two built-in names, even if no field matched,
// so that ReadWatch does not go on to the registry for it.
bool ReadPseudoField(const GameObject& go, const WatchPath& w, Json& out) {
    if (w.component == "GameObject") {
        if (w.field == "active") out = go.activeInHierarchy();
        if (w.field == "activeSelf") out = go.activeSelf();
        if (w.field == "name") out = go.name;
        if (w.field == "tag") out = go.tag;
        return true;
    }
    if (w.component == "Transform") {
        const Transform& t = go.transform();
        if (w.field == "position") WriteVec3(t.position(), out);
        if (w.field == "localPosition") WriteVec3(t.localPosition(), out);
        if (w.field == "eulerAngles") WriteVec3(t.eulerAngles(), out);
        if (w.field == "localEulerAngles") WriteVec3(t.localEulerAngles(), out);
        if (w.field == "localScale") WriteVec3(t.localScale(), out);
        return true;
    }
    return false;
}

// Maps x or r to 0, y or g to 1, z or b to 2, w or a to 3. Anything else, including a longer name,
// gives -1.
int LetterIndex(const std::string& part) {
    static const std::string_view kXyzw = "xyzw";
    static const std::string_view kRgba = "rgba";
    if (part.size() != 1) return -1;
    std::size_t at = kXyzw.find(part[0]);
    if (at == std::string_view::npos) at = kRgba.find(part[0]);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Replaces `value` with the chosen part, or with null if there is no such part. Null stays null
// through later parts, so a chain needs no check between steps. The part is copied to `next` first
// because it lives inside `value`.
void Select(const std::variant<std::string, int>& part, Json& value) {
    Json next;
    if (const int* index = std::get_if<int>(&part)) {
        if (value.is_array() && *index >= 0 && static_cast<std::size_t>(*index) < value.size())
            next = value[static_cast<std::size_t>(*index)];
    } else {
        const std::string& key = std::get<std::string>(part);
        // Objects are searched by key, even for a one-letter key such as "x"; letters stand for
        // positions only in arrays.
        if (value.is_object() && value.contains(key)) {
            next = value[key];
        } else if (value.is_array()) {
            const int i = LetterIndex(key);
            // The bound depends on the actual array: ".w" on a three-element vector gives index 3
            // and so null.
            if (i >= 0 && static_cast<std::size_t>(i) < value.size())
                next = value[static_cast<std::size_t>(i)];
        }
    }
    value = std::move(next);
}
}  // namespace

Result<WatchPath> ParseWatchPath(std::string_view text) {
    const std::string given(text);
    const auto fail = [&](const std::string& what) {
        return Error{"--watch \"" + given + "\": " + what +
                     " (expected Object/Path:Component.field)"};
    };
    // Splits at the last colon, so an object path may itself contain colons: "A:B:Wheel.radius"
    // gives object "A:B".
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return fail("no object path before ':'");
    WatchPath w;
    w.text = given;
    w.object = given.substr(0, colon);
    const std::string_view rest = text.substr(colon + 1);
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0) return fail("no component before '.'");
    w.component = std::string(rest.substr(0, dot));
    std::string_view tail = rest.substr(dot + 1);
    // The field name stops at the first '.' or '['. For "points[2].x" the field is "points" and
    // "[2].x" is left for the loop.
    const std::size_t end = tail.find_first_of(".[");
    w.field = std::string(tail.substr(0, end));
    if (w.field.empty()) return fail("no field after the component");
    tail = end == std::string_view::npos ? std::string_view() : tail.substr(end);
    while (!tail.empty()) {
        if (tail[0] == '.') {
            const std::size_t next = tail.find_first_of(".[", 1);
            // The key starts at 1, after the dot, so its length is next - 1: in ".x[0]" next is 2
            // and the key is "x".
            const std::string_view key =
                tail.substr(1, next == std::string_view::npos ? next : next - 1);
            if (key.empty()) return fail("an empty part after '.'");
            w.parts.emplace_back(std::string(key));
            tail = next == std::string_view::npos ? std::string_view() : tail.substr(next);
        } else {
            const std::size_t close = tail.find(']');
            int index = -1;
            const char* first = tail.data() + 1;
            const char* last = close == std::string_view::npos ? nullptr : tail.data() + close;
            // The number must end exactly at ']', which refuses "[2a]". For "[]" and for a number
            // too large for int, from_chars leaves `index` at -1, so the last test refuses those
            // along with negative indices.
            if (!last || std::from_chars(first, last, index).ptr != last || index < 0)
                return fail("expected a list index such as [0]");
            w.parts.emplace_back(index);
            tail = tail.substr(close + 1);
        }
    }
    if (w.component == "Transform") {
        if (!Contains(kTransformFields, w.field))
            return fail("Transform has no field \"" + w.field + "\"");
    } else if (w.component == "GameObject") {
        if (!Contains(kObjectFields, w.field))
            return fail("GameObject has no field \"" + w.field + "\"");
    } else {
        const TypeInfo* type = TypeRegistry::Get().Find(w.component);
        if (!type) return fail("unknown component type \"" + w.component + "\"");
        if (!type->FindField(w.field))
            return fail(w.component + " has no field \"" + w.field + "\"");
    }
    return w;
}

void ReadWatch(const Scene* scene, const WatchPath& w, Json& out) {
    // Set first so that each early return below, or a component that is not on the object, yields
    // null and not the previous reading.
    out = nullptr;
    GameObject* go = scene ? scene->FindPath(w.object) : nullptr;
    if (!go) return;
    if (!ReadPseudoField(*go, w, out)) {
        const TypeInfo* type = TypeRegistry::Get().Find(w.component);
        const FieldInfo* field = type ? type->FindField(w.field) : nullptr;
        if (!field) return;
        for (const auto& c : go->components()) {
            // The first component of exactly this type is read; further ones of the same type on
            // the object cannot be watched.
            if (&c->type() != type) continue;
            field->write(*c, out);
            break;
        }
    }
    for (const auto& part : w.parts) Select(part, out);
}

std::string CsvCell(const Json& value) {
    // Null becomes an empty cell, the same as an empty string.
    if (value.is_null()) return {};
    // A list with text that is not UTF-8 is written with replacement characters rather
    // than stopping the trace.
    std::string text = value.is_string()
                           ? value.get<std::string>()
                           : value.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Compact JSON can need quoting too: the list [1,2] contains a comma and is written as "[1,2]"
    // with the quotes.
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        // A quote inside a quoted cell is doubled, as CSV expects.
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}
