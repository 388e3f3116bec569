#pragma once
// The UI event system of a scene: each frame, right after input, it lays out every
// canvas, then finds the top-most raycast target under each pointer and sends press,
// release, drag, enter, exit and click events to the handlers of that element (or of
// its nearest ancestor that has the handler). The mouse and every touch are separate
// pointers, so two fingers on two buttons each reach their own; scripted UI actions
// ("press Canvas/GazPedal") are pointers of their own too.
//
// Rules: a press goes to the nearest down handler (or click handler); the release goes
// to the element that got the press, wherever the pointer is then; a click follows
// only when the release happens over the element that got the press. Enter and exit
// follow the pointer over elements and their ancestors; a touch enters on press and
// exits on release. Drag starts once a held pointer has moved dragThreshold pixels
// from where it went down; then every movement sends a drag. Presses and releases that
// happened between two frames are delivered one by one, in order, before the frame's
// final pointer positions.
//
// While a full-screen layer holds the pointer (InputSystem::HoldPointer, e.g. a
// full-screen ad), no element gets a pointer: what was held lets go without a click, and
// a pointer pressed while the layer is open (a finger, the mouse or a scripted press)
// stays the layer's until it is lifted, even when the layer closes first.

#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SystemOrder.h"
#include "platform/ui/PointerEvents.h"

class Canvas;
class Graphic;
class GameObject;

/// One pointer's state this frame, as the event system sees it.
struct PointerSample {
    int id = PointerEventData::kMouse;
    Vec2 position{0.0f};  ///< px, origin bottom-left
    bool down = false;    ///< held this frame
    /// For scripted actions: the element the pointer acts on, whatever lies above it.
    Ref<GameObject> forcedTarget;
    /// The pointer hovers while up (a mouse); touches exist only while held.
    bool hovers = false;
};

class UiEventSystem final : public SceneService {
public:
    explicit UiEventSystem(Scene& scene) : scene_(&scene) {}

    /// px a held pointer must move before drags are sent.
    float dragThreshold = 10.0f;

    int order() const override { return OrderOf(SystemOrder::UiEvents); }
    /// Lays out, gathers the mouse, touches and scripted actions, then Process().
    void OnInput(Scene& scene) override;

    /// Delivers one frame of pointers. A pointer missing from `pointers` that was held
    /// last frame is released where it was last seen.
    void Process(std::span<const PointerSample> pointers);
    /// Delivers one pointer's press or release within the frame, before Process: several
    /// in a frame are delivered in turn (a press and release between two frames click).
    void Step(const PointerSample& pointer);

    /// Lays out every canvas (Transforms, scrollbar handles).
    void Layout();
    /// The top-most raycast target under a screen point, or null.
    Graphic* RaycastTop(Vec2 screenPx) const;

    /// Root canvases in drawing order (lowest sortOrder first, then scene order).
    std::vector<Canvas*> CanvasesInOrder() const;
    /// Enabled graphics on active objects of those canvases, in drawing order (later on top).
    std::vector<Graphic*> GraphicsInDrawOrder() const;
    void Register(Canvas& canvas);

    /// The element last pressed (selection), or null.
    GameObject* selected() const { return selected_.get(); }

    /// Whether the pointer with this id is held on some element.
    bool IsPointerOverElement(int pointerId) const;

private:
    struct Pointer {
        PointerEventData data;
        bool held = false;
        bool seen = false;   ///< reported this frame
        bool known = false;  ///< reported before, so delta is meaningful
        bool hovers = false;
        Ref<GameObject> clickTarget;
        Ref<GameObject> dragTarget;
        std::vector<Ref<GameObject>> hovered;  ///< entered objects, the hit first
    };

    void Update(Pointer& p, const PointerSample& sample);
    void Press(Pointer& p, GameObject* hit);
    void Release(Pointer& p, GameObject* hit);
    void SetHover(Pointer& p, GameObject* hit);
    GameObject* HitObject(const PointerSample& sample) const;
    /// Whether a sample reaches the elements, given whether a layer holds the pointer;
    /// keeps the record of pointers the layer owns.
    bool Admit(const PointerSample& sample, bool layerHolds);
    /// Lets every held pointer go without a click; they stay the layer's until lifted.
    void LetGoForLayer();

    Scene* scene_;
    std::vector<Ref<Canvas>> canvases_;
    std::map<int, Pointer> pointers_;
    /// Scripted pointers: one per element path, held from a press to its release.
    std::map<std::string, int> scriptedIds_;
    std::map<int, PointerSample> scriptedHeld_;
    std::vector<int> scriptedReleaseNext_;
    bool mousePresent_ = false;
    Vec2 firstMouse_{0.0f};
    bool mouseSeen_ = false;
    Ref<GameObject> selected_;
    std::set<int> layerOwned_;  ///< pointers pressed under a full-screen layer, not lifted yet
};
