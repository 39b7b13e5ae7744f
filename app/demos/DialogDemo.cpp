/*
 * Shows two stacked dialogs, a toast and a looping progress strip on a canvas above the UI demo.
 * RegisterDialogDemo registers the dialog templates and the scene; when that scene loads,
 * BuildScene brings up the UI demo and Build adds the canvas. Two detached tasks then do the work,
 * each ended by the token of the object it serves.
 */
#include "app/demos/DialogDemo.h"

#include <memory>
#include <string>
#include <vector>

#include "app/demos/UiDemo.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Task.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/AndroidWidgetToast.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/GenericDialog.h"
#include "ui/dialogs/ProgressBar.h"
#include "ui/dialogs/UIUtil.h"

namespace demos {
namespace {

using namespace engine;
using ui::DialogBuilder::NewRect;

// A loading strip at the bottom of the screen whose bar runs through three weighted sections.
Task<void> RunProgress(Handle<GameObject> owner, Image* fill, Text* text) {
  // The weights add up to 4, so the third section alone is worth half the bar, and the first two a
  // quarter each.
  ui::ProgressBar bar(fill, text, std::vector<float>{1, 1, 2});
  const CancellationToken alive = owner->GetCancellationTokenOnDestroy();
  for (;;) {
    for (int section = 0; section < 3; ++section) {
      // Twenty steps of 0.05 seconds make each section last about a second, reporting 0.05 up to
      // exactly 1. Counting from 1 lets a section finish full before Next moves on.
      for (int i = 1; i <= 20; ++i) {
        co_await Delay(0.05, alive);
        bar.Report(static_cast<float>(i) / 20.0f);
      }
      bar.Next();
    }
    co_await Delay(0.5, alive);
    // A new bar starts again at the first section, after the full one has been shown for half a
    // second.
    bar = ui::ProgressBar(fill, text, std::vector<float>{1, 1, 2});
  }
}

// The demo's screen: opens the first dialog, stacks the second, and logs what each answers.
Task<void> RunDialogs(Handle<GameObject> screen, Transform* dialogParent) {
  const CancellationToken alive = screen->GetCancellationTokenOnDestroy();
  auto loadFirst = ui::DialogTemplates::LoadTemplate<ui::GenericDialog>("DemoWelcome", dialogParent);
  Handle<ui::GenericDialog> first = co_await loadFirst;
  auto loadSecond = ui::DialogTemplates::LoadTemplate<ui::GenericDialog>("DemoConfirm", dialogParent);
  Handle<ui::GenericDialog> secondH = co_await loadSecond;
  // Checked after both loads, because the first dialog may have been destroyed while the second
  // was loading.
  if (!first || !secondH) co_return;

  std::vector<std::string> firstLabels{"Start", "Options"};
  // Started but not yet awaited: waiting here would hold back the second dialog until the first
  // was answered.
  auto firstOpen = first->OpenTask("Welcome to the dialog demo.\nPress Escape to close the top dialog.",
                                   firstLabels, alive);
  co_await Delay(0.35, alive);
  std::vector<std::string> secondLabels{"Yes", "No"};
  auto secondOpen = secondH->OpenTask("A second dialog stacks over the first.\n二つ目のダイアログです。",
                                      secondLabels, alive);
  co_await Delay(0.15, alive);
  ui::AndroidWidgetToast::Show("Saved — 保存しました", ui::AndroidWidgetToast::Duration::LENGTH_LONG);
  // The answers are awaited in this order, so the second dialog's answer is logged first even if
  // the first dialog closes earlier.
  const int secondAnswer = co_await secondOpen;
  Log::Info("dialog demo: second dialog answered {}", secondAnswer);
  const int firstAnswer = co_await firstOpen;
  Log::Info("dialog demo: first dialog answered {}", firstAnswer);
}

void Build() {
  // The UI demo underneath, without its own stand-in dialog.
  for (const char* name : {"Shield", "Dialog"})
    if (auto* go = Engine::Current().Find(name)) go->SetActive(false);

  // The back key and the shield template are set up before RunDialogs starts, as it opens dialogs
  // that rely on them.
  ui::UIUtil::BackKeyInitialize();
  ui::DialogBuilder::RegisterShieldTemplate();

  auto* canvasGo = GameObject::Create<RectTransform>("SystemCanvas");
  auto* canvas = canvasGo->AddComponent<Canvas>();
  canvas->SetSortingOrder(100);
  canvasGo->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
  canvas->UpdateLayout();

  // The loading strip.
  auto* strip = NewRect("Loading", canvasGo->transform(), {0.5f, 0}, {0.5f, 0}, {0, 40}, {520, 44});
  ui::DialogBuilder::AddPanel(strip, Color(0.1f, 0.12f, 0.18f, 0.92f), "UI/loading_frame");
  // The track stretches with the strip less 104 units, 520 - 104 = 416 wide, and is shifted left
  // to leave room for the 80-unit percentage on the right.
  auto* track = NewRect("Track", strip, {0, 0.5f}, {1, 0.5f}, {-40, 0}, {-104, 16});
  ui::DialogBuilder::AddPanel(track, Color(0.25f, 0.28f, 0.36f, 1));
  auto* fillRt = NewRect("Fill", track, {0, 0}, {1, 1});
  auto* fill = ui::DialogBuilder::AddPanel(fillRt, Color(0.35f, 0.75f, 0.45f, 1));
  // The bar shows progress through the image's fill, so the type must be Filled before RunProgress
  // drives it.
  fill->SetType(Image::Type::Filled);
  auto* percentRt = NewRect("Percent", strip, {1, 0}, {1, 1}, {-40, 0}, {80, 0});
  auto* percent = ui::DialogBuilder::AddText(percentRt, "0.0%", 18);
  RunProgress(strip->gameObject(), fill, percent).Forget();

  RunDialogs(canvasGo, canvasGo->transform()).Forget();
}

// The UI demo is loaded before Build, which looks up that scene's objects by name to hide them and
// does nothing for a name it cannot find.
void BuildScene() {
  RegisterUiDemo();
  Engine::Current().LoadScene(UiDemoScene);
  Build();
}

}  // namespace

// The template names must match those RunDialogs loads. The scene is only registered here; loading
// it is left to the caller.
void RegisterDialogDemo() {
  ui::DialogBuilder::DialogLayout welcome;
  welcome.title = "Dialogs";
  welcome.size = {620, 330};
  ui::DialogBuilder::RegisterGenericDialogTemplate("DemoWelcome", welcome);
  ui::DialogBuilder::DialogLayout confirm;
  confirm.title = "Confirm";
  confirm.size = {520, 280};
  confirm.panelColor = Color(0.93f, 0.95f, 0.98f, 1);
  ui::DialogBuilder::RegisterGenericDialogTemplate("DemoConfirm", confirm);
  Engine::Current().RegisterScene(DialogDemoScene, BuildScene);
}

}  // namespace demos
