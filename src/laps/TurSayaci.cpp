#include "laps/TurSayaci.h"

#include <cmath>
#include <cstdio>

#include "laps/EnIyiTurlar.h"
#include "laps/KontrolNoktasi.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/ui/Text.h"
#include "profile/PlayerCar.h"
#include "scenes/Dil.h"

KORAVEN_COMPONENT(TurSayaci);

void TurSayaci::Describe(TypeInfo& t) {
    t.Field("TurMetni", &TurSayaci::TurMetni);
    t.Field("SureMetni", &TurSayaci::SureMetni);
    t.Field("EnIyiMetni", &TurSayaci::EnIyiMetni);
    t.Field("Tur", &TurSayaci::Tur);
    t.Field("SiradakiNokta", &TurSayaci::SiradakiNokta);
    t.Field("TurBasladi", &TurSayaci::TurBasladi);
    t.Field("TurSuresi", &TurSayaci::TurSuresi);
    t.Field("SonTur", &TurSayaci::SonTur);
    t.Field("EnIyiTur", &TurSayaci::EnIyiTur);
}

std::string TurSayaci::SureYazisi(float seconds) {
    const long centis = std::lround(std::max(0.0f, seconds) * 100.0f);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld.%02ld", centis / 6000, (centis / 100) % 60,
                  centis % 100);
    return buf;
}

void TurSayaci::OnStart() {
    gates_.clear();
    for (const auto& child : gameObject().children())
        if (auto* gate = child->GetComponent<KontrolNoktasi>()) gates_.emplace_back(gate);
    if (gates_.size() < 2) {
        Log::Line(gameObject().Path() +
                  ": a lap needs a start/finish line and at least one checkpoint");
        gates_.clear();
    }
    track_ = scene().name();
    carName_ = profile::PlayerCarName();
    if (Engine* engine = scene().engine()) {
        file_ = EnIyiTurlar::DosyaYolu(*engine);
        // A track with laps is a drive: its recording is kept as the last drive.
        if (ReplayRecorder* recorder = engine->Get<ReplayRecorder>()) recorder->MarkDrive();
    }
    if (std::optional<float> best = EnIyiTurlar::Oku(file_).EnIyi(track_, carName_)) {
        EnIyiTur = *best;
        bestPath_ = HayaletOku(HayaletDosyasi(file_, track_, carName_));
    }
    ShowTexts();
}

GameObject* TurSayaci::PlayerCar() {
    if (!car_) car_ = scene().Find(carName_);
    return car_.get();
}

void TurSayaci::OnFixedStep() {
    const float step = Time::fixedDeltaTime();
    const double stepStart = elapsed_;
    elapsed_ += step;
    if (gates_.empty()) return;
    GameObject* car = PlayerCar();
    if (!car) {
        hasLast_ = false;
        return;
    }
    const Vec3 now = car->transform().position();
    if (!hasLast_) {
        last_ = now;
        hasLast_ = true;
        return;
    }
    const Vec3 from = last_;
    last_ = now;
    float fraction = 0.0f;
    // The next checkpoint, then the line: at most one of each can be crossed in a step.
    if (TurBasladi && SiradakiNokta + 1 < static_cast<int>(gates_.size()))
        if (KontrolNoktasi* next = gates_[SiradakiNokta + 1].get())
            if (next->Gecildi(from, now, fraction)) ++SiradakiNokta;
    if (KontrolNoktasi* line = gates_.front().get(); line && line->Gecildi(from, now, fraction)) {
        // The car's pose at a fixed step is where the previous step left it: the path from
        // the last pose to this one was driven in the step before this one.
        const double crossed = stepStart - step + static_cast<double>(fraction) * step;
        const bool complete = TurBasladi && SiradakiNokta + 1 == static_cast<int>(gates_.size());
        if (complete) CompleteLap(static_cast<float>(crossed - lapStart_));
        TurBasladi = true;
        SiradakiNokta = 0;
        lapStart_ = crossed;
        lapPath_.clear();
    }
    if (TurBasladi) {
        TurSuresi = static_cast<float>(elapsed_ - lapStart_);
        // `now` is where the last physics step left the car, at the start of this one.
        lapPath_.push_back(
            {static_cast<float>(stepStart - lapStart_), now, car->transform().rotation()});
    }
}

void TurSayaci::CompleteLap(float lapSeconds) {
    ++Tur;
    SonTur = lapSeconds;
    Log::Line("Lap " + std::to_string(Tur) + " of " + track_ + ": " + SureYazisi(lapSeconds));
    if (EnIyiTur > 0.0f && EnIyiTur <= lapSeconds) return;
    EnIyiTur = lapSeconds;
    bestPath_ = std::move(lapPath_);
    if (file_.empty()) return;
    // Read again before writing: another track's times may have been saved since start.
    EnIyiTurlar table = EnIyiTurlar::Oku(file_);
    if (!table.Kaydet(track_, carName_, lapSeconds)) return;
    // The ghost's path first: a best lap on file always has its path beside it.
    if (Result<void> saved = HayaletYaz(HayaletDosyasi(file_, track_, carName_), bestPath_); !saved)
        Log::Line(saved.error());
    if (Result<void> saved = table.Yaz(file_); !saved) Log::Line(saved.error());
}

void TurSayaci::OnFrame() {
    ShowTexts();
}

void TurSayaci::ShowTexts() {
    // Texts change only when what they show does (a new lap, the next hundredth).
    if (Text* lap = TurMetni.get(); lap && shownLap_ != Tur) {
        shownLap_ = Tur;
        lap->text = std::string(dil::Metin("tur")) + " " + std::to_string(Tur + 1);
    }
    const int centis = TurBasladi ? static_cast<int>(std::lround(TurSuresi * 100.0f)) : 0;
    if (Text* time = SureMetni.get(); time && shownCentis_ != centis) {
        shownCentis_ = centis;
        time->text = SureYazisi(TurSuresi * (TurBasladi ? 1.0f : 0.0f));
    }
    if (Text* best = EnIyiMetni.get(); best && shownBest_ != EnIyiTur) {
        shownBest_ = EnIyiTur;
        best->text = std::string(dil::Metin("eniyitur")) + " " +
                     (EnIyiTur > 0.0f ? SureYazisi(EnIyiTur) : std::string("-:--.--"));
    }
}
