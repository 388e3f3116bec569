#pragma once
// The command line (every option is listed in the README and by --help).

#include <string>
#include <vector>

#include "platform/app/AppOptions.h"
#include "platform/core/AppModule.h"
#include "platform/core/Result.h"

struct CommandLine {
    AppOptions options;
    bool help = false;
};

/// Defaults that depend on where the game runs: the assets folder of the source tree,
/// unless the KORAVEN_ASSETS environment variable names another.
AppOptions DefaultOptions();

/// Parses the arguments after the program name ("--frames 120" or "--frames=120").
/// An error is one line naming the option and what it expects.
Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                     const AppOptions& defaults = DefaultOptions());

/// The --help text.
std::string CommandLineHelp();
