/*
 * Gives a UI test a running engine and a laid-out root canvas in one object, so a test only adds
 * its own rectangles under root() and steps the engine for input.
 */
#pragma once
// A small screen-space canvas on a 1280x720 screen and helpers to add rectangles and tap them.
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace uitest {

struct UiScene {
  // Owned by the scene and built before the constructor body runs, because the objects created
  // there need a live engine.
  engine::Engine engine;
  engine::Canvas* canvas = nullptr;

  UiScene() {
    engine::Log::SetConsoleOutput(false);
    // Set before the canvas exists, so its first layout already uses this size.
    engine::Screen::SetSize(1280, 720);
    auto* go = engine::GameObject::Create<engine::RectTransform>("Canvas");
    canvas = go->AddComponent<engine::Canvas>();
    engine::EventSystem::Get();
    canvas->UpdateLayout();
  }
  engine::Transform* root() const { return canvas->transform(); }

  static engine::RectTransform* Rect(const std::string& name, engine::Transform* parent, engine::Vector2 anchorMin,
                                     engine::Vector2 anchorMax, engine::Vector2 pos = {}, engine::Vector2 size = {}) {
    auto* go = engine::GameObject::Create<engine::RectTransform>(name, parent);
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    // With size and pos left at zero the rectangle covers exactly its anchor span; equal anchors
    // then give an empty one.
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
  }

  // Presses and releases at a screen point over two frames.
  void Tap(engine::Vector2 p) {
    engine::Input::InjectMouseButton(0, true, p);
    // The press gets its own frame, so the release arrives in a later one.
    engine.Step(1.0 / 60);
    engine::Input::InjectMouseButton(0, false, p);
    engine.Step(1.0 / 60);
  }
};

}  // namespace uitest
