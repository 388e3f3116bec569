#pragma once
// Collects the log lines written while it lives; with `quiet` they are not echoed to stderr.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"

class LogCapture {
public:
    explicit LogCapture(bool quiet = false) : quiet_(quiet) {
        if (quiet_) Log::SetEcho(false);
        id_ = Log::AddSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() {
        Log::RemoveSink(id_);
        if (quiet_) Log::SetEcho(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// How many lines were exactly `text`.
    int Count(const std::string& text) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }

    std::vector<std::string> lines;

private:
    bool quiet_;
    int id_ = 0;
};
