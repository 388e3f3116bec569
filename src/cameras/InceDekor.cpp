/*
 * Scales the alphas of an object's materials by one shared factor, Gorunurluk, and works out a
 * world box round its drawn meshes. Enabling and disabling enter and remove the object at
 * ThinSceneryFader; the first call that needs the renderers gathers them, so that cost is not paid
 * at enable. Pieces and alphas sit in two parallel lists tied together by index. The box is kept
 * until a transform above a drawn piece changes or a piece is shown or hidden.
 */
#include "cameras/InceDekor.h"

#include <algorithm>

#include "cameras/ThinSceneryFader.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

KORAVEN_COMPONENT(InceDekor);

void InceDekor::Describe(TypeInfo& t) {
    t.Field("SolukAlfa", &InceDekor::SolukAlfa);
    t.Field("SolmaSuresi", &InceDekor::SolmaSuresi);
    t.Field("Pay", &InceDekor::Pay);
    t.Field("Gorunurluk", &InceDekor::Gorunurluk);
}

void InceDekor::OnEnable() {
    scene().Service<ThinSceneryFader>().Add(*this);
}

void InceDekor::OnDisable() {
    // Looked up with a null test, unlike in OnEnable, so a scene without a fader does not stop the
    // alphas below from being restored.
    if (ThinSceneryFader* fader = scene().FindService<ThinSceneryFader>()) fader->Remove(*this);
    // Put away, it is drawn whole the next time it shows.
    if (Gorunurluk != 1.0f) {
        Gorunurluk = 1.0f;
        ApplyAlpha();
    }
}

void InceDekor::Gather() {
    // The kept box was recorded against the old pieces_ by index, so it must go before the list is
    // rebuilt.
    boundsKnown_ = false;
    pieces_.clear();
    ownAlpha_.clear();
    for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>()) {
        const MeshFilter* filter = r->GetComponent<MeshFilter>();
        if (!filter || !filter->mesh || filter->mesh->vertices.empty()) continue;
        Piece piece{.renderer = r};
        // Starting from a real vertex keeps the origin out of the box of an off-centre mesh; the
        // test above guarantees there is one.
        piece.lo = piece.hi = filter->mesh->vertices.front();
        for (const Vec3& v : filter->mesh->vertices) {
            piece.lo = glm::min(piece.lo, v);
            piece.hi = glm::max(piece.hi, v);
        }
        // The object's own copies of its materials, so that only this object fades.
        std::vector<Material>& mats = r->materials();
        // Marks this piece's stretch of ownAlpha_: renderers with 2 and then 3 materials get
        // firstAlpha 0 and 2, and the list ends with 5 entries.
        piece.firstAlpha = ownAlpha_.size();
        piece.materialCount = mats.size();
        for (const Material& m : mats) ownAlpha_.push_back(m.color.a);
        pieces_.push_back(piece);
    }
    gathered_ = true;
}

// Walks the transforms in the order in which WorldBounds recorded them, with `next` running on
// across pieces. Two drawn pieces directly under one root give four entries, the root twice.
// Stored pointers are only compared, not followed, and a new parent shows up as a different
// pointer.
bool InceDekor::PlacedAsBefore() const {
    if (!boundsKnown_ || drawnFrom_.size() != pieces_.size()) return false;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const MeshRenderer* r = pieces_[i].renderer.get();
        const bool drawn = r && r->isActiveAndEnabled();
        if (drawn != drawnFrom_[i]) return false;
        if (!drawn) continue;
        for (const Transform* t = &r->transform(); t; t = t->parent(), ++next)
            if (next >= placedFrom_.size() || placedFrom_[next].first != t ||
                placedFrom_[next].second != t->changeCount())
                return false;
    }
    // Entries left over mean a parent chain has become shorter although all that remains of it
    // matched.
    return next == placedFrom_.size();
}

bool InceDekor::WorldBounds(Vec3& lo, Vec3& hi) {
    if (!gathered_) Gather();
    if (!PlacedAsBefore()) {
        placedFrom_.clear();
        drawnFrom_.assign(pieces_.size(), false);
        boundsAny_ = false;
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            const Piece& piece = pieces_[i];
            const MeshRenderer* r = piece.renderer.get();
            if (!r || !r->isActiveAndEnabled()) continue;
            drawnFrom_[i] = true;
            for (const Transform* t = &r->transform(); t; t = t->parent())
                placedFrom_.emplace_back(t, t->changeCount());
            const math::Box box =
                math::BoxAround(r->transform().localToWorldMatrix(), piece.lo, piece.hi);
            // These hide the output parameters of the same names; the result is collected in
            // boundsLo_ and boundsHi_ instead.
            const Vec3 lo = box.centre - box.half, hi = box.centre + box.half;
            boundsLo_ = boundsAny_ ? glm::min(boundsLo_, lo) : lo;
            boundsHi_ = boundsAny_ ? glm::max(boundsHi_, hi) : hi;
            boundsAny_ = true;
        }
        boundsKnown_ = true;
    }
    // With nothing drawn the caller's lo and hi are left unwritten.
    if (!boundsAny_) return false;
    // Pay is added outside the kept box, so a changed value counts at the next call without a new
    // calculation.
    lo = boundsLo_ - Vec3(Pay);
    hi = boundsHi_ + Vec3(Pay);
    return true;
}

void InceDekor::Fade(bool inTheWay, float dt) {
    const float faded = std::clamp(SolukAlfa, 0.0f, 1.0f);
    const float goal = inTheWay ? faded : 1.0f;
    // The exact comparison works because the clamping below lands on the goal itself; a finished
    // fade then costs no material writes.
    if (Gorunurluk == goal) return;
    // The whole way from drawn to faded takes SolmaSuresi; a change of mind half way
    // turns back from where the fade stands, without a jump.
    const float rate = SolmaSuresi > 0.0f ? (1.0f - faded) / SolmaSuresi : 1e30f;
    // With SolukAlfa 0.25 and SolmaSuresi 0.2 the rate is 3.75 per second, so a 0.016 s frame
    // moves the fade by 0.06, from 1 to 0.94. A duration of zero or less gives a rate so large
    // that any ordinary frame completes the fade.
    const float step = rate * dt;
    Gorunurluk =
        Gorunurluk > goal ? std::max(goal, Gorunurluk - step) : std::min(goal, Gorunurluk + step);
    ApplyAlpha();
}

void InceDekor::ApplyAlpha() {
    if (!gathered_) Gather();
    for (const Piece& piece : pieces_) {
        MeshRenderer* r = piece.renderer.get();
        if (!r) continue;
        std::vector<Material>& mats = r->materials();
        if (mats.size() != piece.materialCount) {
            // Someone gave the renderer new materials: take their alphas afresh.
            Gather();
            // Gather has just rebuilt the list this loop is walking, so the work starts again from
            // the first piece and this pass must end.
            ApplyAlpha();
            return;
        }
        // Back at 1 the alpha is the scene's own again, exactly, so the object is drawn
        // opaque as before.
        for (std::size_t i = 0; i < mats.size(); ++i)
            mats[i].color.a = ownAlpha_[piece.firstAlpha + i] * Gorunurluk;
    }
}
