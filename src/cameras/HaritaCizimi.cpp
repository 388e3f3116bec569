/*
 * Draws a map in the GUI pass around a centre object, the road's dots first and the markers over
 * them. OnStart looks up the centre and the road and boils the road mesh down, once, to a list of
 * world x/z points. OnGui then maps those points and the current marker positions into the
 * component's rectangle through HaritaNoktasi, so the centre's movement scrolls the map.
 */
#include "cameras/HaritaCizimi.h"

#include <cmath>
#include <set>
#include <utility>

#include "cameras/HaritaNesneTakipEt.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/gui/Gui.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"
#include "profile/PlayerCar.h"
#include "profile/PuanHediyeEt.h"
#include "scenes/Ayarlar.h"
#include "traffic/ArabaYolTakipQXT.h"

KORAVEN_COMPONENT(HaritaCizimi);

namespace {
constexpr Color kBackground{0.08f, 0.10f, 0.13f, 0.62f};
constexpr Color kRoad{0.80f, 0.82f, 0.86f, 0.90f};
constexpr Color kPlayer{0.20f, 0.85f, 1.00f, 1.00f};
constexpr Color kComputer{0.95f, 0.30f, 0.25f, 1.00f};
constexpr Color kFuel{0.30f, 0.90f, 0.35f, 1.00f};
constexpr Color kGift{1.00f, 0.80f, 0.15f, 1.00f};
}  // namespace

void HaritaCizimi::Describe(TypeInfo& t) {
    t.Field("Merkez", &HaritaCizimi::Merkez);
    t.Field("Yol", &HaritaCizimi::Yol);
    t.Field("Genislik", &HaritaCizimi::Genislik);
    t.Field("HucreBoyu", &HaritaCizimi::HucreBoyu);
}

void HaritaCizimi::OnStart() {
    // The driving controls carry the map onto every track; a track names its centre and
    // road only where they are not the usual ones.
    if (!Merkez)
        if (auto* follower = scene().FindObjectOfType<HaritaNesneTakipEt>())
            Merkez = &follower->gameObject();
    if (!Yol) Yol = scene().Find("Yol");
    // A centre without a target gets the player car; a target that is already set stays.
    if (Merkez)
        if (auto* follower = Merkez->GetComponent<HaritaNesneTakipEt>();
            follower && !follower->TakipEdilecekNesne)
            follower->TakipEdilecekNesne = scene().Find(profile::PlayerCarName());
    if (!Merkez) Log::Line("HaritaCizimi: " + gameObject().Path() + " has no centre; no map shows");
    const MeshFilter* filter = Yol ? Yol->GetComponent<MeshFilter>() : nullptr;
    if (!filter || !filter->mesh) {
        Log::Line("HaritaCizimi: " + gameObject().Path() +
                  " has no road mesh; the map shows markers only");
        return;
    }
    // One dot per occupied cell of a square grid: the road's shape at map scale, whatever
    // the mesh's own layout, in a few hundred dots instead of thousands of vertices.
    const float cell = HucreBoyu > 0.5f ? HucreBoyu : 0.5f;
    // A set, because many vertices fall into the same cell and should leave one dot.
    std::set<std::pair<int, int>> cells;
    const Transform& road = Yol->transform();
    for (const Vec3& v : filter->mesh->vertices) {
        const Vec3 w = road.TransformPoint(v);
        // A bare cast would round towards zero and merge the cells on both sides of the origin.
        // With 4 m cells, x = -1 gives cell -1 and x = 1 gives cell 0.
        cells.emplace(static_cast<int>(std::floor(w.x / cell)),
                      static_cast<int>(std::floor(w.z / cell)));
    }
    road_.clear();
    // The dot goes to the middle of its cell: cell 2 of 4 m spans 8 to 12 and gives 10.
    for (const auto& [cx, cz] : cells)
        road_.emplace_back((static_cast<float>(cx) + 0.5f) * cell,
                           (static_cast<float>(cz) + 0.5f) * cell);
}

bool HaritaCizimi::Gorunur() const {
    return Merkez && ayarlar::Oku(ayarlar::HaritaGoster) != 0;
}

Vec2 HaritaCizimi::HaritaNoktasi(const Vec3& world, const Rect& area) const {
    const Vec3 centre = Merkez ? Merkez->transform().position() : Vec3(0.0f);
    // Genislik is the metres shown across the width; the lower bound of 1 keeps the division away
    // from zero.
    const float pxPerMetre = area.width / (Genislik > 1.0f ? Genislik : 1.0f);
    // World x runs right and world z up, whichever way the centre faces. At 200 px for 100 m, a
    // point 10 m along x lands 20 px right of the middle.
    return area.center() + Vec2(world.x - centre.x, world.z - centre.z) * pxPerMetre;
}

void HaritaCizimi::OnGui() {
    const auto* rt = GetComponent<RectTransform>();
    if (!rt || !Gorunur()) return;
    // The marks are only drawn: a frame that is not drawn needs none.
    if (const Engine* engine = EngineCall::engine(); engine && !FramePresenter::FrameDrawn(*engine))
        return;
    const Rect area = rt->worldRect();
    const float screenH = static_cast<float>(Screen::height());
    // The GUI pass measures from the top-left corner, the layout from the bottom-left.
    const auto draw = [&](Vec2 at, float size, const Color& color, const char* shape) {
        if (!area.Contains(at)) return;
        Gui::color = color;
        // On a screen 1080 px high, a 20 px mark at y = 300 gets its top edge at 1080 - 300 - 10 =
        // 770.
        Gui::DrawTexture({at.x - size * 0.5f, screenH - at.y - size * 0.5f, size, size}, shape);
    };
    Gui::color = kBackground;
    Gui::DrawTexture({area.x, screenH - area.yMax(), area.width, area.height}, "roundedRect");

    const float pxPerMetre = area.width / (Genislik > 1.0f ? Genislik : 1.0f);
    // Dots 1.8 cells wide overlap even their diagonal neighbours, so the road reads as a band: 4 m
    // cells at 2 px per metre give 14.4 px.
    const float roadDot = std::max(3.0f, HucreBoyu * pxPerMetre * 1.8f);
    for (const Vec2& p : road_)
        draw(HaritaNoktasi({p.x, 0.0f, p.y}, area), roadDot, kRoad, "circle");

    // Markers grow with the map: 12 px at a width of 200, and never under 8.
    const float marker = std::max(8.0f, area.width * 0.06f);
    for (GameObject* station : scene().FindWithTag("YakıtIstasyonu"))
        draw(HaritaNoktasi(station->transform().position(), area), marker, kFuel, "roundedRect");
    for (const PuanHediyeEt* gift : scene().FindObjectsOfType<PuanHediyeEt>())
        draw(HaritaNoktasi(gift->transform().position(), area), marker, kGift, "circle");
    for (const ArabaYolTakipQXT* car : scene().FindObjectsOfType<ArabaYolTakipQXT>())
        draw(HaritaNoktasi(car->transform().position(), area), marker, kComputer, "circle");
    // Drawn last and larger, so the player's mark stays on top of the others.
    if (const GameObject* player = scene().Find(profile::PlayerCarName()))
        draw(HaritaNoktasi(player->transform().position(), area), marker * 1.3f, kPlayer, "circle");
    // The colour is shared GUI state; left as it is, it would tint whatever is drawn next.
    Gui::color = Color::White();
}
