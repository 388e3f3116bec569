#pragma once
// The game's log: single short lines. Lines go to stderr and to every sink
// (the headless report, a log file, the on-screen console). Safe to call from any
// thread; sinks run on the thread that logs, one line at a time.

#include <functional>
#include <string>
#include <string_view>

class Log {
public:
    using Sink = std::function<void(const std::string&)>;

    static void Line(std::string_view text);
    /// Adds a sink; returns its id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Whether lines are also written to stderr (on by default).
    static void SetEcho(bool echo);
};
