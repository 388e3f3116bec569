// The house provider: the game's own promotions, drawn over the game in the GUI pass.

#include <cmath>
#include <limits>
#include <string>

#include "platform/ads/AdService.h"
#include "platform/ads/SimulatedCore.h"
#include "platform/gui/Gui.h"

namespace {

constexpr float kLoadSeconds = 1.5f;        ///< s before a request fills
constexpr float kCloseAfterSeconds = 3.0f;  ///< s before the interstitial's close button shows
constexpr float kVideoSeconds = 15.0f;      ///< s the promo video plays

struct Promo {
    const char* icon;
    const char* title;
    const char* line;
};

// What the house shows: a car of the garage, a track, a feature of the game.
constexpr Promo kPromos[] = {
    {"fa:car", "Garajda yeni araba", "Puanlarınla yeni araba, jant ve spoiler al"},
    {"fa:flag-checkered", "Pist 1", "Virajlarda drift yap, puan topla"},
    {"fa:paint-brush", "Boya kapıları", "Arabanı yolda yeni bir renge boya"},
};

AdUnitBehaviour Interstitial(bool headless) {
    return {.latencySeconds = kLoadSeconds,
            .showSeconds = headless ? kCloseAfterSeconds : std::numeric_limits<float>::infinity(),
            .closableSeconds = kCloseAfterSeconds};
}

GuiStyle TextStyle(int size, bool bold = false) {
    GuiStyle s;
    s.fontSize = size;
    s.alignment = TextAnchor::MiddleCenter;
    s.bold = bold;
    return s;
}

}  // namespace

HouseAdService::HouseAdService(AdUnits units, bool headless)
    : SimulatedAdService(
          units, Interstitial(headless),
          {{units.rewardedVideo,
            {.latencySeconds = kLoadSeconds, .showSeconds = kVideoSeconds, .reward = true}},
           {units.banner, {.latencySeconds = kLoadSeconds}}}) {}

void HouseAdService::Draw(Scene&) {
    Engine* e = engine();
    if (!e) return;
    const float w = static_cast<float>(e->screen.width);
    const float h = static_cast<float>(e->screen.height);
    const Color saved = Gui::color;
    const int promo = static_cast<int>(core_->now / 20.0) % 3;

    for (const Core::BannerEntry& entry : core_->banners) {
        const auto view = entry.view.lock();
        if (!view || !view->IsLoaded()) continue;
        const float bh = view->Height(w, h);
        const Promo& p = kPromos[promo];
        Gui::color = {0.08f, 0.09f, 0.12f, 0.95f};
        Gui::DrawTexture({0, h - bh, w, bh}, "rect");
        Gui::color = {1.0f, 0.8f, 0.18f, 1.0f};
        Gui::DrawTexture({bh * 0.2f, h - bh * 0.8f, bh * 0.6f, bh * 0.6f}, p.icon);
        Gui::color = Color::White();
        Gui::Label({bh, h - bh, w - 2 * bh, bh}, std::string(p.title) + " — " + p.line,
                   TextStyle(static_cast<int>(bh * 0.36f)));
    }

    if (core_->showing) {
        const Core::Showing& s = *core_->showing;
        const double age = core_->now - s.openedAt;
        const Promo& p = kPromos[(promo + 1) % 3];
        Gui::color = {0.05f, 0.06f, 0.09f, 1.0f};
        Gui::DrawTexture({0, 0, w, h}, "rect");
        // The promo moves: its picture swings and grows a little, so the video is "playing".
        const float swing = s.video ? static_cast<float>(std::sin(age * 2.0)) * 0.08f * w : 0.0f;
        const float size =
            h * (s.video ? 0.32f + 0.04f * static_cast<float>(std::sin(age * 3.0)) : 0.34f);
        Gui::color = {1.0f, 0.8f, 0.18f, 1.0f};
        Gui::DrawTexture({w * 0.5f - size * 0.5f + swing, h * 0.18f, size, size}, p.icon);
        Gui::color = Color::White();
        Gui::Label({0, h * 0.58f, w, h * 0.1f}, p.title,
                   TextStyle(static_cast<int>(h * 0.07f), true));
        Gui::Label({0, h * 0.68f, w, h * 0.08f}, p.line, TextStyle(static_cast<int>(h * 0.04f)));
        if (s.video) {
            const int left =
                std::max(0, static_cast<int>(std::ceil(s.behaviour.showSeconds - age)));
            Gui::Label({0, h * 0.8f, w, h * 0.08f},
                       "Ödül: 2000 puan — " + std::to_string(left) + " sn",
                       TextStyle(static_cast<int>(h * 0.045f), true));
        }
        // Pressed through the input system (see ReadCloseButton), like a finger on a phone's
        // ad: the GUI's own buttons are held while the ad covers them.
        if (const std::optional<Rect> close = closeButton()) {
            Gui::color = {0.2f, 0.22f, 0.28f, 1.0f};
            Gui::DrawTexture(*close, "circle");
            Gui::color = Color::White();
            Gui::Label(*close, "X", TextStyle(static_cast<int>(close->height * 0.5f), true));
        }
    }
    Gui::color = saved;
}
