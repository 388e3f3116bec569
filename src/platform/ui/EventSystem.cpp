/*
 * Finds what lies under each pointer and turns changes in its position and down flag into handler
 * calls. Step and Process both feed Update, which compares a sample with the stored Pointer and
 * chooses between press, release, drag and hover. Press records the targets that later drags and
 * the release use, wherever the pointer has moved by then. Walking the canvases in one drawing
 * order serves both layout and hit tests. Targets are held as Refs and fetched again after handler
 * calls, since a handler may destroy them.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace {

/// Enabled components of one object that implement H, as handles (a handler may
/// destroy or disable the others).
template <class H>
std::vector<Ref<Component>> HandlersOn(GameObject* go) {
    std::vector<Ref<Component>> out;
    // A null object simply has no handlers, so callers can pass the result of Ref::get()
    // unchecked.
    if (!go || !go->activeInHierarchy()) return out;
    for (const auto& c : go->components())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) out.emplace_back(c.get());
    return out;
}

/// Calls `call` on every handler H of the object; returns whether there was one.
template <class H, class F>
bool Execute(GameObject* go, F call) {
    const std::vector<Ref<Component>> handlers = HandlersOn<H>(go);
    for (const Ref<Component>& c : handlers)
        if (Component* live = c.get(); live && live->isActiveAndEnabled())
            call(*dynamic_cast<H*>(live));
    return !handlers.empty();
}

/// The object itself or its nearest ancestor that has a handler H.
template <class H>
GameObject* HandlerObject(GameObject* go) {
    for (GameObject* o = go; o; o = o->parent())
        if (!HandlersOn<H>(o).empty()) return o;
    return nullptr;
}

/// Sends to the nearest object (from `go` up) that handles H; returns it.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, F call) {
    GameObject* target = HandlerObject<H>(go);
    if (target) Execute<H>(target, call);
    return target;
}

// Adds a parent's graphics before its children's, so children draw above their parent and later
// siblings above earlier ones. An inactive object hides its whole subtree.
void CollectGraphics(GameObject& go, std::vector<Graphic*>& out) {
    if (!go.activeInHierarchy()) return;
    for (const auto& c : go.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled())
            out.push_back(g);
    for (const auto& child : go.children()) CollectGraphics(*child, out);
}

void LayoutTree(GameObject& go) {
    if (!go.activeInHierarchy()) return;
    // A scrollbar places its handle first, so the handle's rectangle follows this frame.
    if (auto* bar = go.GetComponent<Scrollbar>(); bar && bar->isActiveAndEnabled())
        bar->UpdateHandle();
    if (auto* rt = go.GetComponent<RectTransform>()) rt->Sync();
    for (const auto& child : go.children()) LayoutTree(*child);
}

}  // namespace

void UiEventSystem::Register(Canvas& canvas) {
    // Drops canvases destroyed since the last registration; nothing else here removes entries, and
    // disabled canvases stay listed but are filtered out in CanvasesInOrder.
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    for (const Ref<Canvas>& c : canvases_)
        if (c.get() == &canvas) return;
    canvases_.emplace_back(&canvas);
}

// Nested canvases are left out because the walk from their root already reaches their elements;
// listing them too would visit those twice.
std::vector<Canvas*> UiEventSystem::CanvasesInOrder() const {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& c : canvases_)
        if (Canvas* canvas = c.get();
            canvas && canvas->isActiveAndEnabled() && canvas->isRootCanvas())
            out.push_back(canvas);
    // Registration follows set-up, which follows scene order; sortOrder comes first.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

std::vector<Graphic*> UiEventSystem::GraphicsInDrawOrder() const {
    std::vector<Graphic*> out;
    for (Canvas* canvas : CanvasesInOrder()) CollectGraphics(canvas->gameObject(), out);
    return out;
}

void UiEventSystem::Layout() {
    for (Canvas* canvas : CanvasesInOrder()) LayoutTree(canvas->gameObject());
}

Graphic* UiEventSystem::RaycastTop(Vec2 screenPx) const {
    Graphic* top = nullptr;
    for (Graphic* g : GraphicsInDrawOrder()) {
        if (!g->raycastTarget) continue;
        const RectTransform* rt = g->rectTransform();
        // No early exit: the last match in drawing order is the one on top.
        if (rt && rt->Contains(screenPx)) top = g;  // later draws above earlier
    }
    return top;
}

GameObject* UiEventSystem::HitObject(const PointerSample& sample) const {
    if (sample.forcedTarget) return sample.forcedTarget.get();
    Graphic* g = RaycastTop(sample.position);
    return g ? &g->gameObject() : nullptr;
}

// Tests the element found at the pointer's last update, so a mouse merely hovering counts too. An
// unknown id gives false.
bool UiEventSystem::IsPointerOverElement(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.data.pointerCurrent;
}

void UiEventSystem::Process(std::span<const PointerSample> samples) {
    for (auto& [id, p] : pointers_) p.seen = false;
    for (const PointerSample& s : samples) {
        // Creates the record on a pointer's first sample; Update then sees known as false and
        // reports no movement.
        Pointer& p = pointers_[s.id];
        Update(p, s);
        p.seen = true;
    }
    // Pointers that vanished (a lifted finger not reported, the mouse gone) let go
    // where they were last seen.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        Pointer& p = it->second;
        if (p.seen) {
            ++it;
            continue;
        }
        // Releases before clearing the hover, so an element gets its up event before its exit, as
        // in an ordinary touch release. The sample carries no forced target, so the hit comes from
        // the last position.
        if (p.held) {
            PointerSample last;
            last.id = it->first;
            last.position = p.data.position;
            Release(p, HitObject(last));
        }
        SetHover(p, nullptr);
        it = pointers_.erase(it);
    }
}

// Leaves the seen flag alone. A finger that went down and up through Step and is absent from
// Process is no longer held, so it is only unhovered and erased, not released twice.
void UiEventSystem::Step(const PointerSample& sample) {
    Update(pointers_[sample.id], sample);
}

void UiEventSystem::Update(Pointer& p, const PointerSample& s) {
    GameObject* hit = HitObject(s);
    p.data.pointerId = s.id;
    p.data.delta = p.known ? s.position - p.data.position : Vec2(0.0f);
    p.known = true;
    p.data.position = s.position;
    p.data.pointerCurrent = hit;
    p.hovers = s.hovers;

    if (s.down && !p.held) {
        // The way to the press point is not a drag, so a press reports no movement. Hover is set
        // first, so enter comes before down.
        p.data.delta = Vec2(0.0f);
        SetHover(p, hit);
        Press(p, hit);
        return;
    }
    if (!s.down && p.held) {
        Release(p, hit);
        // A touch has no position once lifted, so it leaves everything; a mouse stays over what it
        // hits.
        SetHover(p, s.hovers ? hit : nullptr);
        return;
    }
    if (p.held) {
        SetHover(p, hit);
        GameObject* dragTarget = p.dragTarget.get();
        // With a threshold of 10, moving 6 px across and 8 px up from the press point gives a
        // length of 10 and starts the drag. The same update can also send the first OnDrag.
        if (!p.data.dragging && dragTarget &&
            glm::length(p.data.position - p.data.pressPosition) >= dragThreshold) {
            Execute<IBeginDragHandler>(dragTarget,
                                       [&](IBeginDragHandler& h) { h.OnBeginDrag(p.data); });
            p.data.dragging = true;
            // Dragging something other than what was pressed takes the press back.
            if (p.data.pointerPress.get() != dragTarget) {
                Execute<IPointerUpHandler>(p.data.pointerPress.get(),
                                           [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
                // Take a button inside a draggable list: the list takes over, the button gets its
                // up event now, and clearing pointerPress keeps Release from sending another. When
                // the pressed object is itself the drag target, it can still be clicked.
                p.data.eligibleForClick = false;
                p.data.pointerPress = nullptr;
            }
        }
        // The target is fetched again because OnBeginDrag may have destroyed it. A pointer held
        // still sends no drags.
        if (p.data.dragging && p.data.delta != Vec2(0.0f) && (dragTarget = p.dragTarget.get()))
            Execute<IDragHandler>(dragTarget, [&](IDragHandler& h) { h.OnDrag(p.data); });
        return;
    }
    if (s.hovers) SetHover(p, hit);
}

void UiEventSystem::Press(Pointer& p, GameObject* hit) {
    p.held = true;
    p.data.pressPosition = p.data.position;
    p.data.eligibleForClick = true;
    p.data.dragging = false;
    p.data.clickCount = 1;
    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(p.data); });
    // Without a down handler the nearest click handler counts as pressed, so the release still has
    // an object to go to.
    if (!pressed) pressed = HandlerObject<IPointerClickHandler>(hit);
    p.data.pointerPress = pressed;
    // Looked up separately, since the click or drag handler may be a different ancestor from the
    // one that took the press.
    p.clickTarget = HandlerObject<IPointerClickHandler>(hit);
    p.dragTarget = HandlerObject<IDragHandler>(hit);
    // The pressed button becomes the selection; a press anywhere else clears it.
    Button* button = hit ? hit->GetComponentInParent<Button>() : nullptr;
    selected_ = button ? &button->gameObject() : nullptr;
}

void UiEventSystem::Release(Pointer& p, GameObject* hit) {
    p.held = false;
    // Up goes out before the click, so a Button has already lowered its press count when its
    // listeners run.
    Execute<IPointerUpHandler>(p.data.pointerPress.get(),
                               [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
    GameObject* clickTarget = p.clickTarget.get();
    // Compares click handlers, not the exact hit: pressing a button's label and releasing on its
    // background still clicks.
    if (clickTarget && p.data.eligibleForClick &&
        HandlerObject<IPointerClickHandler>(hit) == clickTarget)
        Execute<IPointerClickHandler>(clickTarget,
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(p.data); });
    if (p.data.dragging)
        Execute<IEndDragHandler>(p.dragTarget.get(),
                                 [&](IEndDragHandler& h) { h.OnEndDrag(p.data); });
    p.data.pointerPress = nullptr;
    p.data.dragging = false;
    p.data.eligibleForClick = false;
    p.clickTarget = nullptr;
    p.dragTarget = nullptr;
}

// Compares the ancestor chain of the new hit with the objects entered before and notifies only the
// difference. Moving from A/B/C to A/B/D exits C and enters D, while A and B hear nothing. A null
// hit gives an empty chain, so everything is exited.
void UiEventSystem::SetHover(Pointer& p, GameObject* hit) {
    std::vector<GameObject*> chain;
    for (GameObject* o = hit; o; o = o->parent()) chain.push_back(o);
    std::vector<GameObject*> old;
    // Objects destroyed since they were entered drop out here and get no exit event.
    for (const Ref<GameObject>& r : p.hovered)
        if (GameObject* o = r.get()) old.push_back(o);
    if (old == chain) return;

    auto contains = [](const std::vector<GameObject*>& v, GameObject* o) {
        return std::find(v.begin(), v.end(), o) != v.end();
    };
    // Leave from the innermost object out, then enter from the hit up to the shared part.
    p.data.pointerEnter = hit;
    for (GameObject* o : old)
        if (!contains(chain, o))
            Execute<IPointerExitHandler>(o,
                                         [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    for (GameObject* o : chain)
        if (!contains(old, o))
            Execute<IPointerEnterHandler>(
                o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
    p.hovered.assign(chain.begin(), chain.end());
}
