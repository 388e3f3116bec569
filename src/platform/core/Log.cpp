#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace {
struct SinkEntry {
    int id;
    Log::Sink sink;
};
struct LogState {
    // Lines may come from worker threads (a network check, an ad adapter's callback), so
    // the sink list and stderr are written under one lock. It is recursive because a sink
    // may itself log, or add and remove sinks.
    std::recursive_mutex mutex;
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
    const std::scoped_lock lock(s.mutex);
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
    const std::scoped_lock lock(s.mutex);
    s.sinks.push_back({s.nextId, std::move(sink)});
    return s.nextId++;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    const std::scoped_lock lock(s.mutex);
    std::erase_if(s.sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::SetEcho(bool echo) {
    LogState& s = State();
    const std::scoped_lock lock(s.mutex);
    s.echo = echo;
}
