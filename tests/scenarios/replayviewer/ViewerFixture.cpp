/*
 * Runs the game headless on a recorded drive and hands back the run with its trace rows, keyed by
 * frame number. Each viewing gets its own temporary directory for controls and trace, while the
 * recording is driven once per process and shared.
 */
#include "scenarios/replayviewer/ViewerFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace viewer {

// Flags and values alternate, so a slice needs an even length: the first six entries are three
// whole watches.
const std::vector<std::string> kWatches = {
    "--watch", "Araba1:Transform.position",      "--watch", "Araba1:Transform.eulerAngles",
    "--watch", "HUD/Gosterge/HizText:Text.text", "--watch", "AnaKamera/Kamera0:Transform.position"};

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Rows stay in file order, and a frame run twice appears twice. std::stol stops at the first
// comma, so the text keeps its frame number too.
Rows ReadRows(const std::string& traceFile) {
    Rows rows;
    std::istringstream in(ReadTextFile(traceFile));
    std::string line;
    // Drops the header, which std::stol could not parse.
    std::getline(in, line);
    while (std::getline(in, line)) rows.emplace_back(std::stol(line), line);
    return rows;
}

// Commas inside quotes don't split, and the quotes stay in the cell: 7,"1,2",x gives three cells.
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (char c : row) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells.push_back(cell);
    return cells;
}

Watched Watch(const std::string& replay, const std::string& controls, bool drawn,
              const std::vector<std::string>& watches, const std::vector<std::string>& extra) {
    const std::string dir = MakeTempDir();
    std::vector<std::string> args = {"--headless", "--replay", replay, "--trace",
                                     dir + "/trace.csv"};
    if (drawn) args.insert(args.end(), {"--screenshot", "1:" + dir + "/first.png"});
    // Empty controls leave the flag out, which makes a plain replay.
    if (!controls.empty()) {
        Write(dir + "/controls.jsonl", controls);
        args.insert(args.end(), {"--replay-controls", dir + "/controls.jsonl"});
    }
    args.insert(args.end(), watches.begin(), watches.end());
    args.insert(args.end(), extra.begin(), extra.end());
    Watched w;
    w.run = RunGame(args);
    w.rows = ReadRows(dir + "/trace.csv");
    return w;
}

const std::string& RecordedDrive() {
    static const std::string file = [] {
        const std::string profile = MakeTempDir();
        const GameRun run = RunGame({"--headless", "--scene", "1", "--input",
                                     RepoPath("assets/demo/pist1_demo.jsonl"), "--seconds", "20",
                                     "--profile-dir", profile});
        // ASSERT_EQ would not compile here, as it returns void from a lambda that returns a path.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return profile + "/last-drive.replay";
    }();
    return file;
}

}  // namespace viewer
