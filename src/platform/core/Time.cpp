/*
 * Answers each clock and screen query from the engine whose call is in progress, so that several
 * engines can each keep their own time and surface size. Two helpers look that engine up afresh
 * for every query and fall back to constant defaults when there is none.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"

namespace {
const Clock kNotStarted;
const ScreenSize kDefaultScreen;

const Clock& Clocks() {
    const Engine* engine = EngineCall::engine();
    return engine ? engine->clock() : kNotStarted;
}

const ScreenSize& Size() {
    const Engine* engine = EngineCall::engine();
    return engine ? engine->screen : kDefaultScreen;
}
}  // namespace

float Time::deltaTime() {
    return Clocks().deltaTime;
}
float Time::unscaledDeltaTime() {
    return Clocks().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return Clocks().fixedDeltaTime;
}
float Time::time() {
    return Clocks().time;
}
float Time::unscaledTime() {
    return Clocks().unscaledTime;
}
float Time::fixedTime() {
    return Clocks().fixedTime;
}
float Time::timeScale() {
    return Clocks().timeScale;
}
std::int64_t Time::frameCount() {
    return Clocks().frameCount;
}
bool Time::inFixedStep() {
    return Clocks().inFixedStep;
}

// Outside any engine call the new scale is dropped, since the fallback clock is constant.
void Time::SetTimeScale(float scale) {
    if (Engine* engine = EngineCall::engine()) engine->clock().timeScale = scale;
}

int Screen::width() {
    return Size().width;
}
int Screen::height() {
    return Size().height;
}
float Screen::dpi() {
    return Size().dpi;
}
