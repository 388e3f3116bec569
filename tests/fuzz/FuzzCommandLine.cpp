// Fuzz target: a command line, its arguments separated by NUL bytes, parsed as the game
// parses one, with every --set value typed as the store would take it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/app/CommandLine.h"
#include "platform/store/SettingsStoreSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    Result<CommandLine> cl = ParseCommandLine(args, AppOptions{});
    if (!cl) return 0;
    for (const auto& [key, text] : cl->options.sets) {
        Result<SettingValue> value = ParseSettingValue(key, text);
        (void)value;
    }
    return 0;
}
