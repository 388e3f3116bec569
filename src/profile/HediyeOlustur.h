#pragma once
// The gift spawner. Its direct children are the gift points, numbered from 1 in child
// order. 30 seconds of game time after the scene starts, and 30 seconds after each
// pickup, it draws one of 0..n at random and places the gift at that point; a draw of 0
// places nothing.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

class HediyeOlustur final : public Component {
public:
    Ref<GameObject> HediyePuanNesnesi;  ///< the gift (carries PuanHediyeEt)
    Ref<Transform> YolNoktaları;  ///< the gift-point container: this spawner, set when placing
    int RastgeleSayi = 0;         ///< point drawn last; 0 = none
    Vec3 LastPos{0.0f};           ///< m, previous point while drawing the gift points
    /// Shows the spawner and its gift points as markers (an aid for laying out a track).
    bool NoktalariGoster = false;

    /// Starts one more wait-and-place; one already waiting goes on as well.
    void SureBaslat();
    /// The wait-and-place routine.
    Routine SureyiBaslat();

    static void Describe(TypeInfo& t);
    void OnStart() override;

private:
    void DrawGiftPoints();
};
