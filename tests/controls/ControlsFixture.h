#pragma once
// A driving screen built in code: a canvas on a landscape screen, the player car loaded
// from its prefab and named by the profile, and fingers that go down, move and lift on the
// screen's elements.

#include <map>
#include <string>
#include <vector>

#include "audio/EgzosPatlatma.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/render/ParticleSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsStoreSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/CarFixture.h"
#include "vehicle/CarController.h"
#include "vehicle/Drivetrain.h"

class ControlsFixture {
public:
    /// The car object is always "Araba1"; the profile may name another car.
    explicit ControlsFixture(int screenWidth = 1920, int screenHeight = 1080,
                             const char* profileCar = "Araba1") {
        fx.engine.screen.width = screenWidth;
        fx.engine.screen.height = screenHeight;
        fx.engine.AddSystem(store);
        fx.engine.AddSystem(input);
        SettingsStore::SetString("Araba", profileCar);

        // The car only holds the values the controls write: it floats with its wheels at
        // rest, and the gearbox is switched off so that the engine speed a test sets
        // stays put.
        fx.body->useGravity = false;
        for (Wheel* w : fx.wheels) w->SetEnabled(false);
        fx.drivetrain->SetEnabled(false);
        exhaust = car->GetComponent<EgzosPatlatma>();
        flame = exhaust->EgzosPatlatmaAteş.at(0).get();

        canvasObject = fx.Make("Canvas");
        canvasObject->AddComponent<Canvas>();
    }
    ~ControlsFixture() { fx.engine.RemoveSystem(input); }

    /// A UI element at `position` (canvas units from the canvas centre) of `size`.
    GameObject* Element(const std::string& name, Vec2 position, Vec2 size,
                        GameObject* parent = nullptr, bool image = true) {
        GameObject* go = fx.Make(name, parent ? parent : canvasObject);
        auto* rt = go->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->anchoredPosition = position;
        rt->Sync();
        if (image) go->AddComponent<Image>();
        return go;
    }

    /// Screen pixels of a point given in the element's local units from its pivot.
    static Vec2 At(GameObject* element, Vec2 local = {0.0f, 0.0f}) {
        const auto* rt = element->GetComponent<RectTransform>();
        return Vec2(rt->transform().position()) + local * rt->pixelScale();
    }

    /// Finger `id` goes down (or moves) at a screen point; the frame runs.
    void Down(int id, Vec2 px) {
        fingers_[id] = px;
        Send();
    }
    void Up(int id) {
        fingers_.erase(id);
        Send();
    }

    CarFixture fx{{.ground = false}};
    SettingsStoreSystem store;
    InputSystem input;
    GameObject* car = fx.car;
    CarController* controller = fx.controller;
    Drivetrain* drivetrain = fx.drivetrain;
    EgzosPatlatma* exhaust = nullptr;
    ParticleSystem* flame = nullptr;
    GameObject* canvasObject = nullptr;

private:
    void Send() {
        std::vector<Touch> touches;
        for (const auto& [id, px] : fingers_)
            touches.push_back(Touch{.fingerId = id, .position = px});
        input.SetTouches(std::move(touches));
        fx.Step();
    }

    std::map<int, Vec2> fingers_;
};
