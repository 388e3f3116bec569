/*
 * Steps the car to the next palette colour when it enters a trigger tagged as a paint booth,
 * taking the price from the running score and recolouring the listed parts.
 */
#include "garage/Boyama.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "profile/YakitPuanKontrol.h"

KORAVEN_COMPONENT(Boyama);

namespace {

constexpr const char* kPaintBoothTag = "Boya";
constexpr float kPaintPrice = 50.0f;  ///< points per colour step
constexpr std::size_t kPaintSlot = 1;

}  // namespace

void Boyama::Describe(TypeInfo& t) {
    t.Field("Renk", &Boyama::Renk);
    t.Field("BoyanacakParcalar", &Boyama::BoyanacakParcalar);
    t.Field("sayac", &Boyama::sayac);
}

void Boyama::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(kPaintBoothTag)) return;
    YakıtPuanKontrol* score = GetComponent<YakıtPuanKontrol>();
    // The score must exceed 50 even for the free step back, and an empty palette stops here before
    // it is indexed.
    if (!score || !(score->Puan > kPaintPrice) || Renk.empty()) return;
    // With four colours, index 1 and 120 points become index 2 and 70 points; index 3 returns to 0
    // at no charge.
    if (sayac >= static_cast<int>(Renk.size()) - 1) {
        sayac = 0;
    } else {
        sayac = sayac + 1;
        score->Puan = score->Puan - kPaintPrice;
    }
    const Color paint = Renk[static_cast<std::size_t>(sayac)].ToColor();
    for (const Ref<GameObject>& part : BoyanacakParcalar) {
        MeshRenderer* renderer = part ? part->GetComponent<MeshRenderer>() : nullptr;
        if (!renderer || renderer->materials().size() <= kPaintSlot) continue;
        renderer->materials()[kPaintSlot].color = paint;
    }
}
