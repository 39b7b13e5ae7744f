/*
 * Lets tests play through dialog interactions without waiting in real time: a test builds a
 * DialogScene, triggers something and steps frames of 1/60 s until a state is reached or a frame
 * limit runs out. The constructor resets input and screen size through static calls before it
 * makes the first canvas, so the scene has to exist before a test creates objects of its own.
 */
#pragma once
// A 1280x720 scene with the dialog framework ready: the back key initialised, the shield template
// registered, a dialog canvas, and a sound player that records what it was asked to play.
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/GenericDialog.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/dialogs/UIUtil.h"

namespace uitest {

struct RecordingSound : ui::IDialogSound {
  std::vector<std::string> played;
  // The pair number is kept in both names, so pair 3 gives "in3" and "out3" and a test can tell
  // which dialog asked.
  std::pair<std::string, std::string> CueNames(int soundPair) override {
    return {"in" + std::to_string(soundPair), "out" + std::to_string(soundPair)};
  }
  int PlaySeByName(const std::string& cue, bool, const std::string&) override {
    played.push_back(cue);
    return -1;
  }
  void PlaySE_Maru() override { played.push_back("maru"); }
  void SetVolumeEnable(int group, bool enable) override {
    played.push_back("volume " + std::to_string(group) + (enable ? " on" : " off"));
  }
};

struct DialogScene {
  // Declared first, so the engine exists before the canvas is made and outlives the other members;
  // `canvas` only points to an object the engine holds.
  engine::Engine engine;
  engine::Canvas* canvas = nullptr;
  std::shared_ptr<RecordingSound> sound = std::make_shared<RecordingSound>();

  DialogScene() {
    engine::Log::SetConsoleOutput(false);
    engine::Input::Reset();
    // Comes before MakeCanvas, which updates the layout at once.
    engine::Screen::SetSize(1280, 720);
    canvas = MakeCanvas("SystemCanvas", 0);
    engine::EventSystem::Get();
    ui::UIUtil::BackKeyInitialize();
    ui::DialogBuilder::RegisterShieldTemplate();
    ui::DialogSound::Set(sound);
  }

  engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
    auto* go = engine::GameObject::Create<engine::RectTransform>(name);
    auto* c = go->AddComponent<engine::Canvas>();
    c->SetSortingOrder(sortingOrder);
    c->UpdateLayout();
    return c;
  }

  // A generic dialog that has had its first run (hidden), with `slots` choice slots.
  ui::GenericDialog* MakeDialog(const std::string& name, int slots = 2, std::vector<int> checkBoxes = {},
                                engine::Transform* parent = nullptr) {
    ui::DialogBuilder::DialogLayout layout;
    layout.buttonSlots = slots;
    layout.checkBoxSlots = std::move(checkBoxes);
    layout.fadeSeconds = 0.1f;
    auto* d = ui::DialogBuilder::BuildGenericDialog(parent ? parent : canvas->transform(), name, layout);
    Frames(2);
    return d;
  }

  void Frames(int n) { engine.StepFrames(n, 1.0 / 60.0); }
  // Adding 0.5 rounds to the nearest frame, so a product that falls just below a whole number does
  // not lose one: 0.6 s gives 36.
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
  void PressBack() {
    // Press and release each get a frame of their own, so the next call counts as a new press.
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    Frames(1);
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    Frames(1);
  }
  template <class T>
  bool Finish(T& task, int maxFrames = 600) {
    // False means that the limit was reached with the task still pending; true says only that it
    // ended, not that it succeeded.
    return engine.StepUntil([&] { return task.IsCompleted(); }, maxFrames);
  }
};

}  // namespace uitest
