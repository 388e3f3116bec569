#include "platform/scene/JsonFile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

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

Result<Json> ParseJson(std::string_view text, const std::string& fileName) {
    try {
        return Json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const Json::parse_error& e) {
        // e.byte is the 1-based index of the last character read: the one that was wrong.
        const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        return Error{fileName + ":" + std::to_string(LineOfOffset(text, offset)) + ":" +
                     std::to_string(ColumnOfOffset(text, offset)) + ": " + Explanation(e.what())};
    }
}

Result<Json> ReadJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{path + ": cannot open the file"};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return Error{path + ": cannot read the file"};
    return ParseJson(text.str(), path);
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
