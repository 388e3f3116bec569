#pragma once
// The game's program: parses the command line, starts every registered AppModule in
// order, loads the start scene, runs the frame loop and, at exit, writes the report and
// stops the modules in reverse order.
//
// Headless runs use the fixed frame time --dt, open no window and no audio device, and
// repeat byte for byte: the same command gives the same report and trace.

#include "platform/app/AppOptions.h"
#include "platform/core/AppModule.h"

/// Exit status: 0 after a normal end, 1 when a window is wanted and there is no display,
/// 2 for bad options, a module that cannot start, or a start scene that cannot be loaded.
int RunApp(int argc, char** argv);
int RunApp(const AppOptions& options);
