/*
 * Turns a key press into a screenshot request: OnFrame names the picture after the game clock
 * through FileName and keeps what Capture returns.
 */
#include "scenes/EkranYakala.h"

#include <charconv>
#include <clocale>

#include "platform/core/Time.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/render/Screenshot.h"

KORAVEN_COMPONENT(EkranYakala);

std::string EkranYakala::FileName(float gameSeconds) {
    char buf[48];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, gameSeconds);
    std::string clock(buf, ec == std::errc() ? end : buf);
    const std::lconv* lc = std::localeconv();
    if (lc && lc->decimal_point && *lc->decimal_point) {
        // to_chars ignores the locale and writes a point, so the separator is swapped in
        // afterwards; a whole number such as 12 has none and stays as it is.
        if (const auto dot = clock.find('.'); dot != std::string::npos)
            clock.replace(dot, 1, lc->decimal_point);
    }
    return "KORAVEN_" + clock + ".png";
}

void EkranYakala::OnFrame() {
    if (!Input::GetKeyDown(KeyCode::F)) return;
    lastCapture_ = Screenshot::Capture(FileName(Time::time()));
}
