/*
 * Turns a capture request into a full path and queues it with the current engine's presenter,
 * which writes the file at the end of the frame.
 */
#include "platform/render/Screenshot.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"

namespace {
// Captures are written by the presenter of the engine calling the game's code now.
FramePresenter* Presenter() {
    Engine* engine = EngineCall::engine();
    return engine ? engine->Get<FramePresenter>() : nullptr;
}
}  // namespace

std::string Screenshot::Folder() {
    namespace fs = std::filesystem;
    fs::path pictures;
    // A variable that is unset or empty falls through to the next choice, ending at the temporary
    // folder.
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
    // Without a presenter the request is dropped but the path is still returned, so it doesn't
    // prove a file.
    if (FramePresenter* presenter = Presenter()) presenter->Capture(full.string());
    return full.string();
}

bool Screenshot::Available() {
    return Presenter() != nullptr;
}
