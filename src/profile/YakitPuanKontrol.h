#pragma once
// The economy of the player car while it drives: fuel burns with engine speed and cuts
// the engine when the tank is empty, low fuel blinks and warns, drifting and driving
// fast earn points, fuel stations sell fuel for points, paint gates repaint the car for
// points and point pickups give +200. Points and fuel go to the profile at once.
//
// Sits on the car object next to its CarController and Drivetrain.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "profile/PaintPalette.h"

class AudioSource;
class CarController;
class Drivetrain;
class Image;
class Rigidbody;
class Scrollbar;
class Text;
class Wheel;

class YakıtPuanKontrol final : public Component {
public:
    Ref<GameObject> ArabaNesnesi;     ///< the car carrying this component; its body gives the speed
    Ref<Scrollbar> YakıtGöstergesi;   ///< fuel gauge, size = fuel / 100
    Ref<Image> YakıtSembol;           ///< fuel symbol, blinks while fuel is low
    Color YakıtSembolRengi;           ///< 0..1, the symbol's normal colour (taken at start)
    Color YakıtGöstergesiRengi;       ///< 0..1, the gauge handle's normal colour (taken at start)
    float Yakıt = 100.0f;             ///< fuel units; 100 fills the gauge
    Ref<GameObject> PuanTekerlek1;    ///< a wheel whose sideways slip scores drift points
    Ref<GameObject> PuanTekerlek2;    ///< the other scoring wheel
    Ref<Text> PuanMetni;              ///< points label
    float Puan = 0.0f;                ///< points, always a whole number
    int YakıtMod = 0;                 ///< rounded fraction of the fuel after the last refuel step
    Ref<AudioSource> YakıtUyarıSesi;  ///< low-fuel warning
    Ref<AudioSource> YakıtPompaSesi;  ///< fuel pump
    Ref<GameObject> DriftSembol;      ///< "DriftIcon": its image shows while drift points come in
    Ref<GameObject> HızSembol;  ///< "YuksekHizIcon": its image shows while speed points come in
    std::vector<Color32> Renk = profile::kPaintPalette;  ///< paint palette, 0..255
    int sayac = 0;                                       ///< current paint index into Renk
    int CollSay = 0;                          ///< entries counted towards one pass (four colliders)
    bool Boyanabilir = true;                  ///< a paint gate may repaint the car
    Ref<GameObject> PuanEkleAnimasyon;        ///< the +200 animation, inactive while idle
    Ref<AudioSource> HediyeKazanmaSesEfekti;  ///< reward sound

    /// The +200 pickup: shows the animation for a second of game time, then adds the points.
    Routine PuanEkleOynat();

    static void Describe(TypeInfo& t);
    void OnSetUp() override;
    void OnStart() override;
    void OnFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    /// Points change in the store from several places (gifts, rewards, purchases, a tow)
    /// at any time in a frame. Every change made here starts from the stored total, so
    /// none of theirs is written over by an older copy; Puan and the label follow it.
    /// Others that change points call this before reading Puan and after storing theirs.
    void TakeOverStoredPoints();

private:
    void ShowPoints();
    void StorePoints();
    /// Adds the points of one scoring frame: 120 per second, rounded per frame.
    void Score(float dt);
    void SetIconShown(const Ref<GameObject>& icon, bool shown);
    /// m/s of the car's body; 0 without one.
    float CarSpeed() const;
    void Paint();
    void StopPump();

    Ref<CarController> controller_;
    Ref<Drivetrain> drivetrain_;
};
