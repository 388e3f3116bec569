// Where the event system's pointers come from: touches, the mouse and scripted actions.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace {
/// A point of an element in screen pixels: `local` (element units from its pivot), or its
/// centre.
Vec2 ElementPoint(const RectTransform& rt, const InputSystem::UiAction& action) {
    const Vec2 local = action.hasAt ? action.at : rt.rect().center();
    return Vec2(rt.transform().position()) + local * rt.pixelScale();
}
}  // namespace

void UiEventSystem::OnInput(Scene& scene) {
    // Hit tests need this frame's layout; it is made at the first one.
    bool laidOut = false;
    const auto layOut = [&] {
        if (!laidOut) Layout();
        laidOut = true;
    };
    if (!scene.engine() || scene.engine()->layoutEveryFrame) layOut();
    InputSystem* input = scene.engine() ? scene.engine()->Get<InputSystem>() : nullptr;

    // Touches and the mouse never both count: on a touch screen the mouse is usually an
    // echo of the first finger.
    const std::vector<Touch> fingers = input ? input->fingersDown() : std::vector<Touch>{};
    const auto& presses =
        input ? input->pointerPresses() : std::vector<InputSystem::PointerPress>{};
    const bool touching =
        !fingers.empty() || Input::touchCount() > 0 ||
        std::any_of(presses.begin(), presses.end(), [](const auto& p) { return p.finger; });

    // A mouse that has never moved nor been pressed is not there (headless runs report
    // one parked at the corner, where the pedals are).
    const Vec2 mouseAt = Input::mousePosition();
    if (!mouseSeen_) {
        mouseSeen_ = true;
        firstMouse_ = mouseAt;
    }
    if (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0) || mouseAt != firstMouse_)
        mousePresent_ = true;

    const bool layerHolds = input && input->pointerHeld();
    if (layerHolds) LetGoForLayer();

    // Every press and release of the frame, in the order the player made them, so a press
    // and release between two frames is a click, and two taps are two.
    for (const InputSystem::PointerPress& press : presses) {
        if (!press.finger && touching) continue;
        PointerSample s;
        s.id = press.finger ? press.fingerId : PointerEventData::kMouse;
        s.position = press.position;
        s.down = press.down;
        s.hovers = !press.finger;
        if (Admit(s, layerHolds)) {
            layOut();
            Step(s);
        }
    }

    // Then where every pointer is at the end of the frame.
    std::vector<PointerSample> samples;
    for (const Touch& t : fingers) {
        PointerSample s;
        s.id = t.fingerId;
        s.position = t.position;
        s.down = true;
        samples.push_back(s);
    }
    if (!touching && mousePresent_) {
        PointerSample s;
        s.id = PointerEventData::kMouse;
        s.position = mouseAt;
        s.down = Input::GetMouseButton(0);
        s.hovers = true;
        samples.push_back(s);
    }

    // Scripted actions: a click presses this frame and releases the next.
    std::vector<PointerSample> releases;
    for (int id : scriptedReleaseNext_) {
        auto held = scriptedHeld_.find(id);
        if (held == scriptedHeld_.end()) continue;
        held->second.down = false;
        releases.push_back(held->second);
        scriptedHeld_.erase(held);
    }
    scriptedReleaseNext_.clear();
    if (input) {
        for (const InputSystem::UiAction& action : input->TakeUiActions()) {
            GameObject* element = scene.FindPath(action.path);
            if (!element) {
                Log::Line("Input script: no UI element \"" + action.path + "\" in scene " +
                          scene.name() + "; the action does nothing");
                continue;
            }
            const RectTransform* rt = element->GetComponent<RectTransform>();
            if (layerHolds && (action.kind == InputSystem::UiAction::Kind::Press ||
                               action.kind == InputSystem::UiAction::Kind::Click))
                Log::Line("Input script: \"" + action.path +
                          "\" lies under a full-screen layer; the press reaches nothing");
            layOut();
            if (action.kind == InputSystem::UiAction::Kind::Tap) {
                // A real finger at the element's place: whatever lies on top there gets it.
                if (rt) input->TapAt(ElementPoint(*rt, action));
                continue;
            }
            auto [it, added] =
                scriptedIds_.try_emplace(action.path, -2 - static_cast<int>(scriptedIds_.size()));
            const int id = it->second;
            PointerSample s;
            s.id = id;
            s.forcedTarget = element;
            if (rt) s.position = ElementPoint(*rt, action);
            switch (action.kind) {
                case InputSystem::UiAction::Kind::Press:
                    s.down = true;
                    scriptedHeld_[id] = s;
                    break;
                case InputSystem::UiAction::Kind::Release:
                    s.down = false;
                    scriptedHeld_.erase(id);
                    releases.push_back(s);
                    break;
                case InputSystem::UiAction::Kind::Click:
                    s.down = true;
                    scriptedHeld_[id] = s;
                    scriptedReleaseNext_.push_back(id);
                    break;
                case InputSystem::UiAction::Kind::Tap:
                    break;
            }
        }
    }
    for (auto& [id, s] : scriptedHeld_) samples.push_back(s);
    samples.insert(samples.end(), releases.begin(), releases.end());
    std::erase_if(samples, [&](const PointerSample& s) { return !Admit(s, layerHolds); });
    if (samples.empty() && pointers_.empty()) return;  // nothing to press, move or let go
    layOut();
    Process(samples);
}

bool UiEventSystem::Admit(const PointerSample& sample, bool layerHolds) {
    if (layerHolds) {
        if (sample.down)
            layerOwned_.insert(sample.id);
        else
            layerOwned_.erase(sample.id);
        return false;
    }
    if (!layerOwned_.contains(sample.id)) return true;
    if (sample.down) return false;
    // Lifted at last: from now on the pointer is the elements' again (a mouse hovers).
    layerOwned_.erase(sample.id);
    return true;
}

void UiEventSystem::LetGoForLayer() {
    for (auto& [id, p] : pointers_) {
        if (p.held) {
            layerOwned_.insert(id);
            p.data.eligibleForClick = false;
            Release(p, nullptr);
        }
        SetHover(p, nullptr);
    }
    pointers_.clear();
}
