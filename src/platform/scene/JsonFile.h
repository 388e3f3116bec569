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

/// Parses `text`; `fileName` names it in the error ("menu.json:7:3: ..."). Comments
/// (// and /* */) are allowed, as scene authors like to annotate their files.
Result<Json> ParseJson(std::string_view text, const std::string& fileName);

/// Reads and parses a file. Safe to call from any thread.
Result<Json> ReadJsonFile(const std::string& path);

/// Whether `name` is a safe relative path inside a data folder: segments of letters,
/// digits, '_', '-' and '.', separated by '/', none of them "." or "..", nothing absolute.
/// Names from data files go through this before they become file paths.
bool IsSafeRelativePath(std::string_view name);
