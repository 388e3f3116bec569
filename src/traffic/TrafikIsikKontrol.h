#pragma once
// The light cycle of one traffic-light group (say, every signal head of a junction):
// red 10 s, yellow 1 s, green 10 s, yellow 1 s, over and over, in game time. A lamp is lit
// by activating its object. The lights are scenery: no car reads them.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameObject;

class TrafikIsikKontrol final : public Component {
public:
    std::vector<Ref<GameObject>> KırmızıIşıklar;  ///< red lamps
    std::vector<Ref<GameObject>> SarıIşıklar;     ///< yellow lamps
    std::vector<Ref<GameObject>> YeşilIşıklar;    ///< green lamps

    /// The four phases; each lights its lamps, waits its time and starts the next one.
    Routine Kırmızı();
    Routine Sari();
    Routine Yesil();
    Routine Sari2();

    static void Describe(TypeInfo& t);
    void OnStart() override;

private:
    void Show(bool red, bool yellow, bool green);
    bool warned_ = false;
};
