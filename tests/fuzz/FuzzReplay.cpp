// Fuzz target: a replay file (--replay), read and its input loaded as a replay run does.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input/InputSystem.h"
#include "platform/replay/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Result<ReplayDrive> drive = ParseReplay(text, "fuzz.replay");
    if (!drive) return 0;
    std::string script;
    for (const std::string& line : drive->input) script += line + "\n";
    InputSystem input;
    Result<void> loaded = input.LoadScriptText(script, "fuzz.replay");
    (void)loaded;
    return 0;
}
