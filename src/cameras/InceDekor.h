#pragma once
// Marks a piece of thin scenery (a lamp post, a tree trunk or crown, a sign, a stand's
// post): while it stands between the view and the player car it fades out, so the car
// stays in sight, and once the line is clear it comes back. Walls and buildings carry no
// such mark: they stay solid, and the chase camera's auto-zoom pulls in in front of them
// instead. A scene author marks an object by giving it this component (a prefab carries
// it for every copy); the object's own renderers and those of its children fade together.
//
// The fading itself is done once per frame for every marked object by ThinSceneryFader,
// after the cameras have moved and before the scene is drawn.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeInfo.h"
#include "platform/math/Math.h"

class MeshRenderer;
class Transform;

class InceDekor final : public Component {
public:
    float SolukAlfa = 0.25f;   ///< 0..1, how much of the object is still drawn when in the way
    float SolmaSuresi = 0.2f;  ///< s (real time), from fully drawn to faded, and back
    float Pay = 0.5f;          ///< m, how near the line of sight may pass before it counts
    /// 1 fully drawn .. SolukAlfa faded: the fade now. A result of play, shown in --watch.
    float Gorunurluk = 1.0f;

    static void Describe(TypeInfo& t);
    void OnEnable() override;
    void OnDisable() override;

    /// The box round every drawn mesh of the object and its children, in world space,
    /// widened by `Pay`; false when nothing of it is drawn.
    bool WorldBounds(Vec3& lo, Vec3& hi);
    /// Moves the fade `dt` seconds towards faded (`inTheWay`) or fully drawn and gives the
    /// materials their alpha when it changed.
    void Fade(bool inTheWay, float dt);

private:
    struct Piece {
        Ref<MeshRenderer> renderer;
        Vec3 lo{0.0f}, hi{0.0f};  ///< m, the mesh's bounds in the renderer's own space
        std::size_t firstAlpha = 0, materialCount = 0;
    };
    /// Finds the renderers and their materials' own alphas (once, or again when a
    /// renderer's materials were replaced).
    void Gather();
    void ApplyAlpha();

    /// Whether the pieces stand as when the box was last worked out: the same ones drawn,
    /// no transform between any of them and the world changed.
    bool PlacedAsBefore() const;

    std::vector<Piece> pieces_;
    std::vector<float> ownAlpha_;  ///< each material's alpha as the scene gave it
    bool gathered_ = false;
    // The world box as last worked out, and what it was worked out from: each piece's
    // transforms up to the world with their change counts (scenery hardly ever moves, so
    // the box is nearly always the one before), and which pieces were drawn.
    std::vector<std::pair<const Transform*, std::uint32_t>> placedFrom_;
    std::vector<bool> drawnFrom_;
    Vec3 boundsLo_{0.0f}, boundsHi_{0.0f};
    bool boundsAny_ = false;
    bool boundsKnown_ = false;
};
