#include "platform/scene/JsonFile.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

int LineOfOffset(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    int line = 1;
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') ++line;
    return line;
}

namespace {
int ColumnOfOffset(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
    const std::size_t first =
        lineStart == std::string_view::npos || offset == 0 ? 0 : lineStart + 1;
    return static_cast<int>(offset - first) + 1;
}

/// The reader's explanation without its own prefix ("[json.exception...] parse error at
/// line 7, column 3: "), which repeats what the file:line prefix already says.
std::string Explanation(const std::string& what) {
    for (const char* marker : {"syntax error", "invalid"}) {
        const std::size_t at = what.find(marker);
        if (at != std::string::npos) return what.substr(at);
    }
    const std::size_t colon = what.rfind(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
}
}  // namespace

namespace {
/// Why the reader stopped a file early: a key twice in one object, or nesting deeper than
/// the loader (which walks the tree recursively) may go.
struct Refused {
    std::string where;  ///< the JSON path, "objects[3].components[1]"
    std::string what;
};

/// Follows the reader through the file to know the JSON path of every value it reads.
class PathTracker {
public:
    bool operator()(int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start:
                if (levels_.size() >= kMaxJsonDepth)
                    throw Refused{
                        Path(), "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
                levels_.push_back({event == Json::parse_event_t::object_start, {}, {}, 0});
                break;
            case Json::parse_event_t::key: {
                Level& top = levels_.back();
                top.key = parsed.get<std::string>();
                if (!top.keys.insert(top.key).second)
                    throw Refused{Path(), "duplicate key \"" + top.key + "\""};
                break;
            }
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                levels_.pop_back();
                Next();
                break;
            case Json::parse_event_t::value:
                Next();
                break;
        }
        return true;
    }

private:
    struct Level {
        bool object;
        std::set<std::string> keys;  ///< of an object, so far
        std::string key;             ///< of an object, the member being read
        std::size_t index;           ///< of a list, the item being read
    };
    void Next() {
        if (!levels_.empty() && !levels_.back().object) ++levels_.back().index;
    }
    std::string Path() const {
        std::string path;
        for (const Level& l : levels_) {
            if (l.object) {
                if (l.key.empty() && l.keys.empty()) continue;
                if (!path.empty()) path += '.';
                path += l.key;
            } else {
                path += "[" + std::to_string(l.index) + "]";
            }
        }
        // A path through a hundred levels says no more than its two ends.
        constexpr std::size_t kShown = 60;
        if (path.size() > 2 * kShown + 5)
            path = path.substr(0, kShown) + " ... " + path.substr(path.size() - kShown);
        return path;
    }
    std::vector<Level> levels_;
};
}  // namespace

Result<Json> ParseJson(std::string_view text, const std::string& fileName) {
    try {
        return Json::parse(text.begin(), text.end(), PathTracker(), true, true);
    } catch (const Refused& r) {
        return Error{fileName + ": " + (r.where.empty() ? "" : r.where + ": ") + r.what};
    } catch (const Json::parse_error& e) {
        // e.byte is the 1-based index of the last character read: the one that was wrong.
        const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        return Error{fileName + ":" + std::to_string(LineOfOffset(text, offset)) + ":" +
                     std::to_string(ColumnOfOffset(text, offset)) + ": " + Explanation(e.what())};
    } catch (const Json::exception& e) {
        // A number too large for any type ("1e400") is refused by the reader itself.
        std::string what = e.what();
        if (const std::size_t end = what.find("] "); end != std::string::npos)
            what.erase(0, end + 2);
        return Error{fileName + ": " + what};
    }
}

Result<std::string> ReadDataFile(const std::string& path, std::size_t maxBytes) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return Error{path + ": is a folder, not a file"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{path + ": cannot open the file"};
    // Read in pieces up to the bound, so a file that never ends (a device, a pipe) or a
    // huge one costs no more than the bound.
    std::string text;
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > maxBytes)
            return Error{path + ": larger than " + std::to_string(maxBytes / (1024 * 1024)) +
                         " MB, more than a data file of the game can be"};
    }
    if (in.bad()) return Error{path + ": cannot read the file"};
    return text;
}

Result<Json> ReadJsonFile(const std::string& path) {
    Result<std::string> text = ReadDataFile(path);
    if (!text) return Error{text.error()};
    return ParseJson(text.value(), path);
}

bool IsSafeRelativePath(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t slash = name.find('/', start);
        const std::string_view part = name.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
            if (!ok) return false;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}
