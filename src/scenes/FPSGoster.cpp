#include "scenes/FPSGoster.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/TypeInfo.h"
#include "platform/gui/Gui.h"
#include "platform/render/Renderer.h"
#include "scenes/Ayarlar.h"

KORAVEN_COMPONENT(FPSGoster);

namespace {

std::string DecimalPoint() {
    const std::lconv* lc = std::localeconv();
    return lc && lc->decimal_point && *lc->decimal_point ? lc->decimal_point : ".";
}

/// The value with `decimals` digits after the point. Halves round away from zero, judged
/// on the value's seven significant digits (a float's precision), so 16.65 shows as 16.7
/// although its binary form lies just below.
std::string Fixed(float value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "∞" : "-∞";
    char sci[32];
    std::snprintf(sci, sizeof sci, "%.6e", static_cast<double>(std::fabs(value)));
    // sci is "d.dddddde±XX": seven digits and an exponent.
    std::string digits;
    digits += sci[0];
    digits.append(sci + 2, 6);
    const int exponent = std::atoi(sci + 9);
    // Digits before the point: exponent + 1. Keep that many plus `decimals`.
    const int keep = exponent + 1 + decimals;
    std::string kept;
    if (keep <= 0) {
        // Below the last shown digit; a half there (0.05 for one decimal) rounds up.
        kept = keep == 0 && digits[0] >= '5' ? "1" : "0";
    } else {
        std::string padded = digits;
        if (static_cast<int>(padded.size()) < keep + 1)
            padded.append(keep + 1 - padded.size(), '0');
        kept = padded.substr(0, keep);
        if (padded[keep] >= '5') {
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (kept[i] == '9') {
                    kept[i] = '0';
                } else {
                    ++kept[i];
                    break;
                }
            }
            if (i < 0) kept.insert(kept.begin(), '1');
        }
    }
    if (static_cast<int>(kept.size()) <= decimals) kept.insert(0, decimals + 1 - kept.size(), '0');
    std::string whole = kept.substr(0, kept.size() - decimals);
    std::string text = whole;
    if (decimals > 0) text += DecimalPoint() + kept.substr(kept.size() - decimals);
    const bool zero = text.find_first_not_of("0.,") == std::string::npos;
    return value < 0 && !zero ? "-" + text : text;
}

}  // namespace

void FPSGoster::Describe(TypeInfo& t) {
    t.Field("deltaTime", &FPSGoster::deltaTime);
}

std::string FPSGoster::Format(float smoothedSeconds) {
    return Fixed(smoothedSeconds * 1000.0f, 1) + " ms (" + Fixed(1.0f / smoothedSeconds, 0) +
           " fps)";
}

// Each frame closes a tenth of the gap to the latest frame time.
void FPSGoster::OnFrame() {
    deltaTime += (Time::deltaTime() - deltaTime) * 0.1f;
}

void FPSGoster::OnGui() {
    if (ayarlar::Oku(ayarlar::FPSGoster) == 0) return;
    const int w = Screen::width();
    const int h = Screen::height();
    GuiStyle style;
    style.alignment = TextAnchor::UpperLeft;
    style.fontSize = (2 * h) / 50;
    // Red and green above 1 draw as full yellow.
    style.textColor = {1.5f, 1.5f, 0.0f, 1.0f};
    const Rect rect{static_cast<float>(w / 3), 5.0f, static_cast<float>(w),
                    static_cast<float>((2 * h) / 100)};
    Gui::Label(rect, Format(deltaTime), style);
    // Under it, what the last drawn frame cost the renderer (windowed runs only).
    const Engine* e = scene().engine();
    if (const SceneRenderer* renderer = e ? e->Get<SceneRenderer>() : nullptr) {
        const RenderStats& last = renderer->lastDrawn();
        Rect below = rect;
        below.y += static_cast<float>(style.fontSize);
        Gui::Label(below, FormatDrawn(last.drawCalls, last.triangles), style);
    }
}

std::string FPSGoster::FormatDrawn(int drawCalls, int triangles) {
    return std::to_string(drawCalls) + " draw calls, " + std::to_string(triangles) + " triangles";
}
