/*
 * Turns each row of the settings window into a read and a write of the settings store; the
 * component keeps no copy of a setting. OnSetUp builds the window and leaves it switched off. The
 * arrow buttons call Degistir, which stores the stepped value, and while the panel is open OnFrame
 * writes what Deger reads back into the labels. The row number is the one link between captions,
 * buttons, value labels and both switches, so all of them must agree on the order. Ac and Kapat
 * switch the panel and steer the optional slider that OnStart looks up.
 */
#include "scenes/AyarlarPaneli.h"

#include <algorithm>
#include <cmath>

#include "garage/SlaytAnimasyonluGetirGotur.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/Ayarlar.h"
#include "scenes/Dil.h"
#include "scenes/UiKit.h"

KORAVEN_COMPONENT(AyarlarPaneli);

namespace {

// The order here is the order on screen, top to bottom, and the number that Deger and Degistir
// take. kRows stays last so that it counts the rows, 12 now. A new row also needs a caption and a
// case in both switches; without the cases it shows an empty value and its arrows do nothing.
enum Row {
    kMuzik,
    kEfekt,
    kDireksiyon,
    kKontrolBoyutu,
    kFps,
    kGaz,
    kDilSatiri,
    kGolge,
    kKenar,
    kOlcek,
    kHarita,
    kHayalet,
    kRows
};
// Text keys rather than texts, indexed by Row: entry 3 belongs to kKontrolBoyutu. A list shorter
// than kRows would still compile and leave null pointers at its end.
constexpr const char* kCaptions[kRows] = {"muzik", "efekt", "direksiyon", "kontrolboyutu",
                                          "fps",   "gaz",   "dil",        "golge",
                                          "kenar", "olcek", "harita",     "hayalet"};

/// Canvas units; twelve rows and the title fit a 1080-unit-high canvas above the banner.
constexpr float kRowHeight = 66.0f;
constexpr float kPanelWidth = 1160.0f;  ///< canvas units

// Rounds to the nearest percent, since a plain cast would cut a product that lands just under it;
// 0.8 gives "80 %".
std::string Percent(float fraction) {
    return std::to_string(static_cast<int>(std::lround(fraction * 100.0f))) + " %";
}

std::string OnOff(int on) {
    return std::string(dil::Metin(on ? "acik" : "kapali"));
}

// Flips the value in force, so a missing key counts as its default: Golgeler defaults to 1, and
// the first press stores 0.
void Toggle(const ayarlar::IntAyar& a) {
    ayarlar::Yaz(a, ayarlar::Oku(a) ? 0 : 1);
}

void StepFloat(const ayarlar::FloatAyar& a, int direction) {
    // Tenths, kept exact by rounding: 0.8 + 0.1 stores 0.9, not 0.90000004.
    const float tenths = std::round(ayarlar::Oku(a) * 10.0f) + static_cast<float>(direction);
    // A stored value between tenths snaps first: 0.84 reads as 8 tenths, and a step up stores 0.9.
    // A step past either end stores the end itself.
    ayarlar::Yaz(a, std::clamp(tenths, 0.0f, 10.0f) / 10.0f);
}

// Leaves the limits to Yaz: a step up from 130 asks for 140, and KontrolBoyutu is stored as 130.
void StepInt(const ayarlar::IntAyar& a, int step) {
    ayarlar::Yaz(a, ayarlar::Oku(a) + step);
}

}  // namespace

void AyarlarPaneli::Describe(TypeInfo& t) {
    // The pause panel opens this one over a paused game, where the labels must still follow the
    // arrows.
    t.RunsWhilePaused();
    t.Field("AcmaButonu", &AyarlarPaneli::AcmaButonu);
}

int AyarlarPaneli::rowCount() {
    return kRows;
}

std::string AyarlarPaneli::Deger(int row) const {
    using namespace ayarlar;
    switch (row) {
        case kMuzik:
            return Percent(Oku(MuzikSesi));
        case kEfekt:
            return Percent(Oku(EfektSesi));
        case kDireksiyon:
            return std::string(dil::Metin(Oku(EgimleDireksiyon) ? "egim" : "butonlar"));
        case kKontrolBoyutu:
            return std::to_string(Oku(KontrolBoyutu)) + " %";
        case kFps:
            return OnOff(Oku(FPSGoster));
        case kGaz:
            return std::string(dil::Metin(Oku(TamGaz) ? "tamgaz" : "gazyol"));
        // Each language's table holds its own name under this key, so the row reads "Türkçe" or
        // "English" without a test of which one is set.
        case kDilSatiri:
            return std::string(dil::Metin("dilad"));
        case kGolge:
            return OnOff(Oku(Golgeler));
        case kKenar:
            return OnOff(Oku(KenarYumusatma));
        case kOlcek:
            return std::to_string(Oku(CizimOlcegi)) + " %";
        case kHarita:
            return OnOff(Oku(HaritaGoster));
        case kHayalet:
            return OnOff(Oku(HayaletAraba));
        default:
            return {};
    }
}

// The on/off, steering, pedal and language rows have two states and ignore `direction`, so either
// arrow flips them. The volumes, the control size and the render scale step by it. A row outside
// the list changes nothing.
void AyarlarPaneli::Degistir(int row, int direction) {
    using namespace ayarlar;
    switch (row) {
        case kMuzik:
            StepFloat(MuzikSesi, direction);
            break;
        case kEfekt:
            StepFloat(EfektSesi, direction);
            break;
        case kDireksiyon:
            Toggle(EgimleDireksiyon);
            break;
        case kKontrolBoyutu:
            StepInt(KontrolBoyutu, 10 * direction);
            break;
        case kFps:
            Toggle(FPSGoster);
            break;
        case kGaz:
            Toggle(TamGaz);
            break;
        case kDilSatiri:
            dil::Set(dil::Current() == dil::Dil::Turkce ? dil::Dil::Ingilizce : dil::Dil::Turkce);
            break;
        case kGolge:
            Toggle(Golgeler);
            break;
        case kKenar:
            Toggle(KenarYumusatma);
            break;
        case kOlcek:
            StepInt(CizimOlcegi, 10 * direction);
            break;
        case kHarita:
            Toggle(HaritaGoster);
            break;
        case kHayalet:
            Toggle(HayaletAraba);
            break;
        default:
            break;
    }
}

void AyarlarPaneli::OnSetUp() {
    using uikit::Place;
    GameObject* root = &gameObject();
    // A dimmed screen under the window takes the clicks meant for what lies behind it.
    GameObject* panel = uikit::Element(root, "Panel", {.size = {4000.0f, 4000.0f}});
    auto* dim = panel->AddComponent<Image>();
    dim->color = {0.0f, 0.0f, 0.0f, 0.55f};
    panel_ = panel;

    // The rows start 130 units below the window's top. With twelve of them the window is 1022
    // high, and the last row runs from 856 to 914.
    const float height = kRowHeight * static_cast<float>(kRows) + 230.0f;
    GameObject* window = uikit::Backdrop(panel, "Pencere", {.size = {kPanelWidth, height}},
                                         {0.07f, 0.08f, 0.11f, 0.96f});
    uikit::Label(window, "Baslik",
                 {.anchor = {0.5f, 1.0f},
                  .pivot = {0.5f, 1.0f},
                  .position = {0, -24},
                  .size = {kPanelWidth - 200.0f, 80.0f}},
                 "ayarlar", 54);
    uikit::MakeButton(
        window, "Kapat",
        {.anchor = {1.0f, 1.0f},
         .pivot = {1.0f, 1.0f},
         .position = {-24, -24},
         .size = {84.0f, 84.0f}},
        {}, [this] { Kapat(); }, {0.55f, 0.16f, 0.16f, 1.0f}, "fa:times");

    // Refilled in row order, because OnFrame pairs a label with its row by position alone.
    values_.clear();
    for (int row = 0; row < kRows; ++row) {
        const float y = -130.0f - kRowHeight * static_cast<float>(row);
        GameObject* line = uikit::Element(window, "Satir" + std::to_string(row),
                                          {.anchor = {0.5f, 1.0f},
                                           .pivot = {0.5f, 1.0f},
                                           .position = {0, y},
                                           .size = {kPanelWidth - 80.0f, kRowHeight - 8.0f}});
        uikit::Label(
            line, "Ad",
            {.anchor = {0.0f, 0.5f}, .pivot = {0.0f, 0.5f}, .size = {520.0f, kRowHeight - 8.0f}},
            kCaptions[row], 34, 3);
        const Color arrow{0.2f, 0.24f, 0.32f, 1.0f};
        // Offsets count leftwards from the row's right edge: the up arrow takes 0 to 90, the value
        // 100 to 430 and this arrow 440 to 530. The caption takes 520 of the 1080 units, which
        // leaves 30 between them. `row` is captured by copy, as the click comes long after the
        // loop has ended.
        uikit::MakeButton(
            line, "Azalt",
            {.anchor = {1.0f, 0.5f},
             .pivot = {1.0f, 0.5f},
             .position = {-440.0f, 0},
             .size = {90.0f, kRowHeight - 10.0f}},
            {}, [this, row] { Degistir(row, -1); }, arrow, "arrowLeft");
        Text* value = uikit::Label(line, "Deger",
                                   {.anchor = {1.0f, 0.5f},
                                    .pivot = {1.0f, 0.5f},
                                    .position = {-100.0f, 0},
                                    .size = {330.0f, kRowHeight - 8.0f}},
                                   {}, 34);
        values_.emplace_back(value);
        uikit::MakeButton(
            line, "Artir",
            {.anchor = {1.0f, 0.5f},
             .pivot = {1.0f, 0.5f},
             .position = {0, 0},
             .size = {90.0f, kRowHeight - 10.0f}},
            {}, [this, row] { Degistir(row, +1); }, arrow, "arrowRight");
    }
    panel->SetActive(false);
}

void AyarlarPaneli::OnStart() {
    slider_ = GetComponent<SlaytAnimasyonluGetirGotur>();
    if (SlaytAnimasyonluGetirGotur* slider = slider_.get()) {
        // Start where the slide hides it, rather than sliding away on the first frames.
        slider->Aktif = false;
        const RectTransform* own = GetComponent<RectTransform>();
        if (own && slider->Kanvas) {
            // Half of each width together puts a centred panel just outside the canvas: a canvas
            // of 1920 and a panel of 1000 give 1460, negative on the left side. Other directions
            // keep their position.
            const float out = slider->Kanvas->rect().width / 2.0f + own->rect().width / 2.0f;
            const float side = slider->GelisYonu == Yon::Sol ? -1.0f : 1.0f;
            Vec3 p = transform().localPosition();
            if (slider->GelisYonu == Yon::Sol || slider->GelisYonu == Yon::Sag) {
                p.x = side * out;
                transform().SetLocalPosition(p);
            }
        }
    }
    // Values the store holds but cannot be used are reported once per scene.
    using namespace ayarlar;
    // The values are dropped; the calls are made for the log line that `true` asks for.
    for (const FloatAyar* a : {&MuzikSesi, &EfektSesi}) (void)Oku(*a, true);
    for (const IntAyar* a : {&EgimleDireksiyon, &KontrolBoyutu, &FPSGoster, &TamGaz, &Golgeler,
                             &KenarYumusatma, &CizimOlcegi})
        (void)Oku(*a, true);
    if (AcmaButonu) AcmaButonu->AddOnClick([this] { Ac(); });
}

void AyarlarPaneli::Ac() {
    if (panel_) panel_->SetActive(true);
    if (SlaytAnimasyonluGetirGotur* slider = slider_.get()) slider->Aktif = true;
}

void AyarlarPaneli::Kapat() {
    // A closed panel is switched off, not only slid aside: its dimmed backdrop would
    // otherwise still lie over part of the screen and take the taps meant for the menu.
    if (SlaytAnimasyonluGetirGotur* slider = slider_.get()) slider->Aktif = false;
    if (panel_) panel_->SetActive(false);
}

// False until OnSetUp has built the panel. The pause panel asks this to decide what the back key
// closes.
bool AyarlarPaneli::acik() const {
    return panel_ && panel_->activeSelf();
}

// Reads the store again each frame, so a press on an arrow or a change of language shows without
// any notice being sent. A closed panel costs no reads.
void AyarlarPaneli::OnFrame() {
    if (!acik()) return;
    for (int row = 0; row < kRows && row < static_cast<int>(values_.size()); ++row)
        if (Text* t = values_[row].get()) t->text = Deger(row);
}
