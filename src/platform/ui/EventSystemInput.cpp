// Where the event system's pointers come from: touches, the mouse and scripted actions.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

void UiEventSystem::OnInput(Scene& scene) {
    Layout();
    std::vector<PointerSample> samples;

    // Touches and the mouse never both count: on a touch screen the mouse is usually an
    // echo of the first finger.
    const int touches = Input::touchCount();
    for (int i = 0; i < touches; ++i) {
        const Touch t = Input::GetTouch(i);
        PointerSample s;
        s.id = t.fingerId;
        s.position = t.position;
        s.down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        samples.push_back(s);
    }
    if (touches == 0) {
        // A mouse that has never moved nor been pressed is not there (headless runs
        // report one parked at the corner, where the pedals are).
        const Vec2 at = Input::mousePosition();
        const bool down = Input::GetMouseButton(0) || Input::GetMouseButtonUp(0);
        if (!mouseSeen_) {
            mouseSeen_ = true;
            firstMouse_ = at;
        }
        if (down || at != firstMouse_) mousePresent_ = true;
        if (mousePresent_) {
            PointerSample s;
            s.id = PointerEventData::kMouse;
            s.position = at;
            s.down = Input::GetMouseButton(0);
            s.hovers = true;
            samples.push_back(s);
        }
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
    InputSystem* input = scene.engine() ? scene.engine()->Get<InputSystem>() : nullptr;
    if (input) {
        for (const InputSystem::UiAction& action : input->TakeUiActions()) {
            GameObject* element = scene.FindPath(action.path);
            if (!element) {
                Log::Line("Input script: no UI element \"" + action.path + "\" in scene " +
                          scene.name() + "; the action does nothing");
                continue;
            }
            auto [it, added] =
                scriptedIds_.try_emplace(action.path, -2 - static_cast<int>(scriptedIds_.size()));
            const int id = it->second;
            PointerSample s;
            s.id = id;
            s.forcedTarget = element;
            if (const RectTransform* rt = element->GetComponent<RectTransform>()) {
                const Vec2 local = action.hasAt ? action.at : rt->rect().center();
                s.position = Vec2(rt->transform().position()) + local * rt->pixelScale();
            }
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
            }
        }
    }
    for (auto& [id, s] : scriptedHeld_) samples.push_back(s);
    samples.insert(samples.end(), releases.begin(), releases.end());
    Process(samples);
}
