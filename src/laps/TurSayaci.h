#pragma once
// Laps of the player car. The gates of a lap are the children of this object with a
// KontrolNoktasi, in order: the first is the start/finish line, the others the
// checkpoints along the road. Crossing the line starts a lap; crossing it again after
// every checkpoint was passed in order completes one and starts the next. A checkpoint
// passed out of order does not count, so a lap that skips one, or is driven the wrong
// way, is no lap: the next crossing of the line starts a fresh one instead.
//
// Lap times are game time, counted in physics steps and placed inside the step where the
// car crossed, so they repeat exactly for the same drive. The best lap of each track (the
// scene's name) and car is kept in the profile folder (EnIyiTurlar).

#include <string>
#include <vector>

#include "laps/HayaletIzi.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

class KontrolNoktasi;
class Text;

class TurSayaci final : public Component {
public:
    Ref<Text> TurMetni;    ///< "TUR 2": the lap being driven
    Ref<Text> SureMetni;   ///< the time of the lap being driven
    Ref<Text> EnIyiMetni;  ///< the best lap of this track and car

    // The lap state, readable by the HUD, tests and the report.
    int Tur = 0;              ///< laps completed this drive
    int SiradakiNokta = 0;    ///< index of the next checkpoint to pass (0: the first)
    bool TurBasladi = false;  ///< the line was crossed: a lap is being timed
    float TurSuresi = 0.0f;   ///< s, time of the lap being driven
    float SonTur = 0.0f;      ///< s, the last completed lap (0: none yet)
    float EnIyiTur = 0.0f;    ///< s, best lap of this track and car (0: none yet)

    /// The player car's path round the best lap (for the ghost car); empty until there is one.
    const HayaletIzi& EnIyiIz() const { return bestPath_; }

    /// "1:12.34" for 72.34 s.
    static std::string SureYazisi(float seconds);

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFixedStep() override;
    void OnFrame() override;

private:
    GameObject* PlayerCar();
    void CompleteLap(float lapSeconds);
    void ShowTexts();

    std::vector<Ref<KontrolNoktasi>> gates_;  ///< the line first, then the checkpoints
    Ref<GameObject> car_;
    bool hasLast_ = false;
    Vec3 last_{0};        ///< m, the car's position at the previous step
    double elapsed_ = 0;  ///< s, game time of fixed steps since the start
    double lapStart_ = 0;
    std::string file_;     ///< the best-lap file; empty when the profile lives in memory
    HayaletIzi lapPath_;   ///< the lap being driven
    HayaletIzi bestPath_;  ///< the best lap's
    std::string track_, carName_;
    int shownLap_ = -1;
    int shownCentis_ = -1;
    float shownBest_ = -1.0f;
};
