#include "platform/core/Log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {
struct SinkEntry {
    int id;
    Log::Sink sink;
};
struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool echo = true;
};
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

void Log::Line(std::string_view text) {
    LogState& s = State();
    const std::string line(text);
    if (s.echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    // A sink may add or remove sinks; iterate over a copy.
    const std::vector<SinkEntry> sinks = s.sinks;
    for (const SinkEntry& e : sinks) e.sink(line);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    s.sinks.push_back({s.nextId, std::move(sink)});
    return s.nextId++;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::SetEcho(bool echo) {
    State().echo = echo;
}
