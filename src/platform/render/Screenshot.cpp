#include "platform/render/Screenshot.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/render/GraphicsContext.h"

namespace {
std::vector<std::string>& Pending() {
    static std::vector<std::string> pending;
    return pending;
}
}  // namespace

std::string Screenshot::Folder() {
    namespace fs = std::filesystem;
    fs::path pictures;
    if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && *dir)
        pictures = dir;
    else if (const char* home = std::getenv("HOME"); home && *home)
        pictures = fs::path(home) / "Pictures";
    else
        pictures = fs::temp_directory_path();
    return (pictures / "Koraven").string();
}

std::string Screenshot::Capture(std::string path) {
    namespace fs = std::filesystem;
    fs::path full(path);
    if (full.is_relative()) full = fs::path(Folder()) / full;
    if (Available()) Pending().push_back(full.string());
    return full.string();
}

bool Screenshot::Available() {
    return GraphicsContext::Current() != nullptr;
}

bool Screenshot::HasPending() {
    return !Pending().empty();
}

std::vector<std::string> Screenshot::TakePending() {
    std::vector<std::string> out = std::move(Pending());
    Pending().clear();
    return out;
}
