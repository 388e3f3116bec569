#pragma once
// Shared by the replay-viewer scenarios: a recorded drive of Pist1, a viewing of it by
// the real game with a controls file, and the trace rows that viewing gave.

#include <string>
#include <utility>
#include <vector>

#include "scenarios/GameRun.h"

namespace viewer {

/// The car's place, heading and shown speed, and the chase camera's place (the free
/// camera borrows the main camera for drawing only).
extern const std::vector<std::string> kWatches;

void Write(const std::string& path, const std::string& text);

/// Trace rows after the heading, with the frame number each begins with.
using Rows = std::vector<std::pair<long, std::string>>;
Rows ReadRows(const std::string& traceFile);
/// The cells of a trace row (a quoted cell keeps its commas).
std::vector<std::string> Cells(const std::string& row);

struct Watched {
    GameRun run;
    Rows rows;
};

/// Watches `replay` headless with these controls (JSON lines; none for a plain replay).
/// `drawn` adds a picture at the first frame, so the run draws (the free camera then poses
/// the main camera in every frame). `extra` goes on the command line as it is.
Watched Watch(const std::string& replay, const std::string& controls, bool drawn = false,
              const std::vector<std::string>& watches = kWatches,
              const std::vector<std::string>& extra = {});

/// A 20 s stretch of the demo lap on Pist1 (1200 frames at 1280x720), recorded once.
const std::string& RecordedDrive();

}  // namespace viewer
