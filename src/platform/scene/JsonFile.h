#pragma once
// Reading the game's JSON data files (scenes, prefabs, the build list) with errors a
// scene author can act on: the file, the line and column, and what was expected.

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

using Json = nlohmann::json;

/// Line (from 1) of the character at byte `offset` of `text`.
int LineOfOffset(std::string_view text, std::size_t offset);

/// The largest data file (scene, prefab, build list, input script) the game reads.
constexpr std::size_t kMaxDataFileBytes = 16 * 1024 * 1024;
/// How deeply lists and objects may nest in a data file. The loader walks the tree
/// recursively; this keeps that walk far from the end of any thread's stack.
constexpr std::size_t kMaxJsonDepth = 128;

/// Parses `text`; `fileName` names it in the error ("menu.json:7:3: ..."). Comments
/// (// and /* */) are allowed, as scene authors like to annotate their files. A key given
/// twice in one object is an error naming its JSON path, as an unknown key is: either way
/// one of the two values would go unnoticed. So is nesting deeper than kMaxJsonDepth.
Result<Json> ParseJson(std::string_view text, const std::string& fileName);

/// The whole of a file, refused when it is larger than `maxBytes` or is a folder.
Result<std::string> ReadDataFile(const std::string& path, std::size_t maxBytes = kMaxDataFileBytes);

/// Reads and parses a file. Safe to call from any thread.
Result<Json> ReadJsonFile(const std::string& path);

/// Whether `name` is a safe relative path inside a data folder: segments of letters,
/// digits, '_', '-' and '.', separated by '/', none of them "." or "..", nothing absolute.
/// Names from data files go through this before they become file paths.
bool IsSafeRelativePath(std::string_view name);
