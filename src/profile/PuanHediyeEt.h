#pragma once
// The gift worth 500 points. Whatever drives into it collects it: a gold burst, a second
// later the points and the reward sound, then the gift hides and the spawner starts
// counting down to the next one.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class AudioSource;
class ParticleSystem;
class Text;

class PuanHediyeEt final : public Component {
public:
    Ref<Text> PuanMetni;                      ///< points label
    Ref<GameObject> HediyeOlusturNesnesi;     ///< the spawner (carries HediyeOlustur)
    Ref<ParticleSystem> AltınDagit;           ///< gold burst; may be left empty
    Ref<AudioSource> HediyeKazanmaSesEfekti;  ///< reward sound

    /// The award routine of one touch.
    Routine Bekle();

    static void Describe(TypeInfo& t);
    void OnTriggerEnter(Collider& other) override;
};
