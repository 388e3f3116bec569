// Fuzz target: a scene file, read and built as the game loads one (the real prefabs are
// there for it to place and override). Any crash, hang, sanitizer report or runaway
// memory here is a file that would take the game down.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Log::SetEcho(false), true);
    static const auto prefabs =
        std::make_shared<PrefabLibrary>(std::string(KORAVEN_FUZZ_ASSETS) + "/prefabs");
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Result<SceneSource> source = ParseScene(text, "fuzz.json", *prefabs);
    if (!source) return 0;
    Result<std::unique_ptr<Scene>> scene = BuildScene(source.value(), prefabs);
    return 0;
}
