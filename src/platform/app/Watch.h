#pragma once
// Watched values of headless runs (--watch "Object/Path:Component.field"): read through
// the component's field table, so any field a scene file can set can be watched.
// Besides registered components, "Transform" (position, localPosition, eulerAngles,
// localEulerAngles, localScale) and "GameObject" (active, activeSelf, name, tag) can be
// watched. A field may be followed by parts of its value: ".x" (or .y .z .w, .r .g .b .a)
// of a vector or colour, "[2]" of a list, ".key" of an object.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Result.h"

class Scene;
using Json = nlohmann::json;

struct WatchPath {
    std::string text;                                   ///< as given on the command line
    std::string object;                                 ///< "Araba1/FLTeker"
    std::string component;                              ///< "Wheel", "Transform" or "GameObject"
    std::string field;                                  ///< "radius"
    std::vector<std::variant<std::string, int>> parts;  ///< ".x", "[2]" after the field
};

/// Checks the form and that the component type and field exist.
Result<WatchPath> ParseWatchPath(std::string_view text);

/// The value now, or null when the object, the component or the part is missing.
void ReadWatch(const Scene* scene, const WatchPath& watch, Json& out);

/// A value as one CSV cell: numbers and true/false as JSON writes them, strings as they
/// are, lists and objects as compact JSON; quoted when they hold a comma or a quote.
std::string CsvCell(const Json& value);
