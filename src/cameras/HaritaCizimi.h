#pragma once
// The overhead map in a corner of the driving screen. It is drawn, not rendered: the
// road as a trail of dots and round markers for the player's car, the computer cars,
// the fuel stations and the gifts on the road now. The map is north-up and centred on
// an object kept above the player car by its map follower, so it scrolls with the car.
// A setting hides it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

struct Rect;

class HaritaCizimi final : public Component {
public:
    /// The map's centre: an object with a map follower (empty: the scene's first one); at
    /// start the follower is pointed at the player car when the scene leaves it empty.
    Ref<GameObject> Merkez;
    /// The road object whose mesh the map draws (empty: the object named "Yol").
    Ref<GameObject> Yol;
    float Genislik = 320.0f;  ///< m of the track shown across the map's width
    float HucreBoyu = 8.0f;   ///< m, spacing of the road's dots on the map

    /// Where a world point lands on the map drawn in `area` (px, origin bottom-left);
    /// the map centre lands in the middle and +z points up.
    Vec2 HaritaNoktasi(const Vec3& world, const Rect& area) const;
    /// Whether the map is drawn this frame (the setting is on and it has a centre).
    bool Gorunur() const;
    /// The road's dots in world x, z (one per occupied cell), for tests.
    const std::vector<Vec2>& YolNoktalari() const { return road_; }

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnGui() override;

private:
    std::vector<Vec2> road_;  ///< m, world x and z of the road's dots
};
