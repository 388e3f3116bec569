#include "platform/app/FramePacer.h"

#include <algorithm>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/GraphicsContext.h"

int FrameRateCap(int refreshHz, int engineCap, bool mainMenu) {
    int rate = refreshHz > 0 ? refreshHz : kDefaultFrameRate;
    if (mainMenu) rate = std::min(rate, kMenuFrameRate);
    if (engineCap > 0) rate = std::min(rate, engineCap);
    return rate;
}

int FrameRateCap(const Engine& engine) {
    const int refresh = engine.graphics ? engine.graphics->refreshRate() : 0;
    const Scene* scene = engine.scene();
    return FrameRateCap(refresh, engine.frameRateCap, scene && scene->buildIndex == 0);
}

void FramePacer::Wait(int framesPerSecond) {
    if (framesPerSecond <= 0) return;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / framesPerSecond));
    const Clock::time_point now = Clock::now();
    // Deadlines follow on from each other, so the rate holds on average even though a
    // sleep overshoots a little. A frame that ran past its deadline by more than a whole
    // period (a slow frame, or the first) waits for nothing and starts the count again.
    deadline_ = started_ ? deadline_ + period : now;
    started_ = true;
    if (deadline_ + period < now) deadline_ = now;
    if (deadline_ > now) std::this_thread::sleep_until(deadline_);
}
