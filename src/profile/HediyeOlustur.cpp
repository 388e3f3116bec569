#include "profile/HediyeOlustur.h"

#include <nlohmann/json.hpp>

#include "platform/core/MeshFilter.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/MeshRenderer.h"

KORAVEN_COMPONENT(HediyeOlustur);

namespace {

constexpr float kPlaceDelay = 30.0f;     ///< s of game time before the gift appears
constexpr float kMarkerRadius = 1.0f;    ///< m
constexpr float kLineThickness = 0.15f;  ///< m

// A marker of the layout aid: an unlit-looking solid shape in a plain colour.
void AddMarker(GameObject& go, const Json& shape, const Color& color) {
    std::shared_ptr<Mesh> mesh;
    if (!MeshLibrary::Build(shape, mesh).empty() || !mesh) return;
    go.AddComponent<MeshFilter>()->mesh = mesh;
    Material material;
    material.name = "HediyeNoktasi";
    material.color = color;
    material.emission = color;
    go.AddComponent<MeshRenderer>()->SetMaterials({material});
}

}  // namespace

void HediyeOlustur::Describe(TypeInfo& t) {
    t.Field("HediyePuanNesnesi", &HediyeOlustur::HediyePuanNesnesi);
    t.Field("YolNoktaları", &HediyeOlustur::YolNoktaları);
    t.Field("RastgeleSayi", &HediyeOlustur::RastgeleSayi);
    t.Field("LastPos", &HediyeOlustur::LastPos);
    t.Field("NoktalariGoster", &HediyeOlustur::NoktalariGoster);
}

void HediyeOlustur::OnStart() {
    if (NoktalariGoster) DrawGiftPoints();
    StartRoutine(SureyiBaslat());
}

void HediyeOlustur::SureBaslat() {
    StartRoutine(SureyiBaslat());
}

Routine HediyeOlustur::SureyiBaslat() {
    co_await Wait(kPlaceDelay);
    YolNoktaları = &transform();
    const auto& points = gameObject().children();
    const int n = static_cast<int>(points.size());
    // n + 1 equally likely draws; 0 matches no point.
    RastgeleSayi = Random::Range(0, n + 1);
    int number = 1;
    for (const auto& point : points) {
        if (number == RastgeleSayi)
            if (GameObject* gift = HediyePuanNesnesi.get()) {
                gift->transform().SetPosition(point->transform().position());
                gift->SetActive(true);
            }
        ++number;
    }
}

// A red sphere at the spawner, a magenta sphere at each gift point and a red line from
// each point back to the one before it (the first one links to the spawner). The markers
// live outside the spawner so that they never count as gift points.
void HediyeOlustur::DrawGiftPoints() {
    const Color red = Color::Red();
    const Color magenta{1.0f, 0.0f, 1.0f, 1.0f};
    const Json sphere = {{"shape", "sphere"}, {"radius", kMarkerRadius}, {"segments", 12}};

    GameObject* root = scene().CreateObject(gameObject().name + " noktalar");
    GameObject* origin = scene().CreateObject("Olusturucu", root);
    origin->transform().SetPosition(transform().position());
    AddMarker(*origin, sphere, red);

    LastPos = transform().position();
    int number = 1;
    for (const auto& point : gameObject().children()) {
        const Vec3 at = point->transform().position();
        GameObject* marker = scene().CreateObject("Nokta" + std::to_string(number), root);
        marker->transform().SetPosition(at);
        AddMarker(*marker, sphere, magenta);

        const Vec3 span = LastPos - at;
        const float length = math::Length(span);
        if (length > 0.0f) {
            GameObject* line = scene().CreateObject("Cizgi" + std::to_string(number), root);
            line->transform().SetPositionAndRotation((at + LastPos) * 0.5f,
                                                     math::LookRotation(span / length));
            AddMarker(*line, {{"shape", "box"}, {"size", {kLineThickness, kLineThickness, length}}},
                      red);
        }
        LastPos = at;
        ++number;
    }
}
