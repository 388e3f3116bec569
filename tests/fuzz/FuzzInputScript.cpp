// Fuzz target: an input script (--input), parsed as the game reads one.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/input/InputSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    InputSystem input;
    Result<void> loaded = input.LoadScriptText(text, "fuzz.jsonl");
    (void)loaded;
    return 0;
}
