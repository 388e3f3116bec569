#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/LogCapture.h"

namespace {

// Worker threads (the network check, an ad adapter's callbacks) log while the main thread
// adds and removes sinks: every line reaches the sink whole, none is lost or torn.
TEST(Log, LinesFromSeveralThreadsReachASinkWholeAndOnce) {
    constexpr int kThreads = 4;
    constexpr int kLines = 500;
    LogCapture log{/*quiet=*/true};
    {
        std::vector<std::jthread> workers;
        for (int t = 0; t < kThreads; ++t) {
            workers.emplace_back([t] {
                for (int i = 0; i < kLines; ++i) Log::Line("worker " + std::to_string(t));
            });
        }
        for (int i = 0; i < 200; ++i) {
            const int id = Log::AddSink([](const std::string&) {});
            Log::RemoveSink(id);
        }
    }
    ASSERT_EQ(log.lines.size(), static_cast<size_t>(kThreads * kLines));
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(log.Count("worker " + std::to_string(t)), kLines);
}

TEST(Log, ASinkMayLogAndRemoveItselfWithoutDeadlock) {
    LogCapture log{/*quiet=*/true};
    int id = 0;
    id = Log::AddSink([&id](const std::string& line) {
        if (line == "first") {
            Log::RemoveSink(id);
            Log::Line("from the sink");
        }
    });
    Log::Line("first");
    Log::Line("second");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"first", "from the sink", "second"}));
}

}  // namespace
