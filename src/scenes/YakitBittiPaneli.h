#pragma once
// The way out of an empty tank. When the player car's fuel runs out (or a track starts
// with an empty tank) a panel offers a tow to the nearest fuel station, the rewarded
// video, or watching the drive so far as a replay. The tow puts the car in the station for
// a price the player can always pay: the price, or all their points when they have fewer,
// free with none; a player left with no points to buy fuel is given a little with the
// tow. The video's 2000 points pay for the tow, and what is left buys fuel at the station.

#include "platform/ads/AdService.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class YakıtPuanKontrol;

class YakitBittiPaneli final : public Component {
public:
    int CekiciUcreti = 300;        ///< points a tow costs at most
    float CekiciYakiti = 20.0f;    ///< fuel units a tow leaves when no points are left for fuel
    Ref<GameObject> ArabaNesnesi;  ///< the player car; found by the stored car name when empty

    static constexpr int kVideoOdulu = 2000;  ///< points of a completed video

    /// Tows the car to the nearest fuel station and closes the panel.
    void Cekici();
    /// Plays the rewarded video if one has loaded, and asks for the next.
    void VideoIzle();
    /// Watches the drive up to the empty tank (from its start), then goes on at the menu.
    void SonSurusuIzle();
    bool acik() const;

    static void Describe(TypeInfo& t);
    void OnSetUp() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void Odul();
    Ref<GameObject> panel_;
    Ref<YakıtPuanKontrol> fuel_;
    RewardSubscription reward_;
    bool towed_ = false;  ///< towed, and the tank has not had fuel since
};
