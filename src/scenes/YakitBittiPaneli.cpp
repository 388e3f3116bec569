/*
 * Watches the car's fuel and opens a panel, built in code at set-up, when it reaches zero. The tow
 * and the replay act only while that panel is open, and so does the reward, which adds its points
 * and then runs the same tow. Points pass through the settings store, with fuel_ told to take over
 * the stored total after each change made here. towed_ links the tow to the frame check, so the
 * panel does not reopen over a tank that is still empty.
 */
#include "scenes/YakitBittiPaneli.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Rigidbody.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "profile/PlayerCar.h"
#include "profile/ProfileKeys.h"
#include "profile/YakitPuanKontrol.h"
#include "scenes/UiKit.h"

KORAVEN_COMPONENT(YakitBittiPaneli);

void YakitBittiPaneli::Describe(TypeInfo& t) {
    t.Field("CekiciUcreti", &YakitBittiPaneli::CekiciUcreti);
    t.Field("CekiciYakiti", &YakitBittiPaneli::CekiciYakiti);
    t.Field("ArabaNesnesi", &YakitBittiPaneli::ArabaNesnesi);
}

void YakitBittiPaneli::OnSetUp() {
    GameObject* panel = uikit::Element(&gameObject(), "Panel", {.size = {4000.0f, 4000.0f}});
    panel->AddComponent<Image>()->color = {0.0f, 0.0f, 0.0f, 0.45f};
    // The 540-high window spans -270 to 270 about its centre. The buttons, 90 high and 110 apart,
    // leave gaps of 20, and the lowest ends at -235.
    GameObject* window =
        uikit::Backdrop(panel, "Pencere", {.size = {700.0f, 540.0f}}, {0.07f, 0.08f, 0.11f, 0.96f});
    uikit::Label(window, "Baslik",
                 {.anchor = {0.5f, 1.0f},
                  .pivot = {0.5f, 1.0f},
                  .position = {0, -30},
                  .size = {660.0f, 90.0f}},
                 "yakitbitti", 60);
    uikit::MakeButton(window, "Cekici", {.position = {0, 30}, .size = {600.0f, 90.0f}}, "cekici",
                      [this] { Cekici(); }, {0.2f, 0.3f, 0.5f, 1.0f});
    uikit::MakeButton(window, "Video", {.position = {0, -80}, .size = {600.0f, 90.0f}}, "videoizle",
                      [this] { VideoIzle(); }, {0.55f, 0.25f, 0.6f, 1.0f});
    uikit::MakeButton(window, "SonSurus", {.position = {0, -190}, .size = {600.0f, 90.0f}},
                      "sonsurus", [this] { SonSurusuIzle(); }, {0.16f, 0.45f, 0.6f, 1.0f});
    panel_ = panel;
    // Hidden only once built; OnFrame opens it when the fuel is gone.
    panel->SetActive(false);
}

void YakitBittiPaneli::OnStart() {
    // A car assigned in the scene takes precedence over the search by name. If neither gives a car
    // with the fuel component, fuel_ stays null and the panel never opens.
    if (!ArabaNesnesi) ArabaNesnesi = gameObject().scene().Find(profile::PlayerCarName());
    if (ArabaNesnesi) fuel_ = ArabaNesnesi->GetComponent<YakıtPuanKontrol>();
    RewardedVideoAd& video = Ads::RewardedVideo();
    // The subscription is held in a member because the callback uses this object.
    reward_ = video.Subscribe([this](const AdReward&) { Odul(); });
    video.Request(Ads::units().rewardedVideo);
}

bool YakitBittiPaneli::acik() const {
    return panel_ && panel_->activeSelf();
}

void YakitBittiPaneli::OnFrame() {
    if (!fuel_ || !panel_ || acik()) return;
    // After a tow the station fills the tank over the next frames; the panel waits for it.
    if (towed_) {
        // Stays set until fuel is seen above zero; the check for an empty tank resumes on the
        // frame after that.
        towed_ = fuel_->Yakıt <= 0.0f;
        return;
    }
    if (fuel_->Yakıt > 0.0f) return;
    panel_->SetActive(true);
    Log::Line("Yakıt bitti");
}

void YakitBittiPaneli::Cekici() {
    // Odul calls this too, so the guard covers both the button and the reward.
    if (!fuel_ || !ArabaNesnesi || !acik()) return;
    const Vec3 car = ArabaNesnesi->transform().position();
    GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (GameObject* station : gameObject().scene().FindWithTag("YakıtIstasyonu")) {
        const float d = glm::length(station->transform().position() - car);
        // Straight-line distance; on a tie the station found first is kept.
        if (d < best) best = d, nearest = station;
    }
    // Leaves before any points are taken, so a scene without a station costs nothing and the panel
    // stays open.
    if (!nearest) return;
    // The stored total: what others added this frame (a gift, a reward) counts too.
    fuel_->TakeOverStoredPoints();
    const int points = std::max(0, static_cast<int>(fuel_->Puan));
    // With a price of 300, 1000 points leave 700; 200 points pay 200 and leave 0; with none the
    // tow is free. The clamp above keeps a negative total from giving a negative price.
    const int price = std::min(CekiciUcreti, points);
    SettingsStore::SetInt(profile::Puan.name, points - price);
    fuel_->TakeOverStoredPoints();
    // With no points left the station sells nothing, so the tow brings enough to drive on.
    if (points - price <= 0) {
        // Only ever raises the fuel. A player with exactly 300 points also ends at 0 and gets it.
        fuel_->Yakıt = std::max(fuel_->Yakıt, CekiciYakiti);
        SettingsStore::SetFloat(profile::Yakit.name, fuel_->Yakıt);
    }
    Transform& t = ArabaNesnesi->transform();
    // Set 0.6 above the station's origin and turned the way the station faces.
    t.SetPositionAndRotation(nearest->transform().position() + Vec3(0.0f, 0.6f, 0.0f),
                             nearest->transform().rotation());
    if (auto* body = ArabaNesnesi->GetComponent<Rigidbody>()) {
        // Clears the motion from before the tow, which would otherwise carry the car on from its
        // new place.
        body->SetVelocity(Vec3(0.0f));
        body->SetAngularVelocity(Vec3(0.0f));
    }
    panel_->SetActive(false);
    towed_ = true;
    Log::Line("Çekici: " + std::to_string(price) + " puan");
}

void YakitBittiPaneli::VideoIzle() {
    RewardedVideoAd& video = Ads::RewardedVideo();
    // The panel is left open, because Odul pays out only while it is.
    if (video.IsLoaded()) video.Show();
    video.Request(Ads::units().rewardedVideo);
}

void YakitBittiPaneli::SonSurusuIzle() {
    if (!acik()) return;
    // A replay records nothing, so there the press shows and nothing else happens.
    Engine* e = gameObject().scene().engine();
    ReplayRecorder* recorder = e ? e->Get<ReplayRecorder>() : nullptr;
    if (!recorder) return;
    recorder->RequestViewing();
    // Logs only if the recorder took the request.
    if (recorder->viewingRequested()) Log::Line("Son sürüşü izle");
}

void YakitBittiPaneli::Odul() {
    // A reward that arrives while the panel is closed is not credited here.
    if (!fuel_ || !acik()) return;
    SettingsStore::SetInt(profile::Puan.name,
                          SettingsStore::GetInt(profile::Puan.name) + kVideoOdulu);
    // The new total must be in place before the tow charges for itself: 150 points become 2150,
    // and a 300-point tow leaves 1850.
    fuel_->TakeOverStoredPoints();
    Cekici();
}
