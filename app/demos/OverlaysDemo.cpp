/*
 * Builds a scene that writes a small story page to the temporary folder, loads it through the
 * script engine and answers its dialogs by itself. The page awaits one command after another, so a
 * dialog that gets no answer holds up the rest of the story. The dialogs are built before the
 * script objects exist, and the page file is named only after those objects are in place. Pilot
 * then polls the same set of dialogs until the canvas object is destroyed.
 */
#include "app/demos/OverlaysDemo.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Task.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "script/JavaScriptEngine.h"
#include "script/JavaScriptHandler.h"
#include "script/JsSceneManager.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/dialogs/UIUtil.h"
#include "ui/script/FloatingButtonDialog.h"
#include "ui/script/InputDialog.h"
#include "ui/script/SelectDialog2.h"
#include "ui/script/StoryDialogs.h"
#include "ui/script/WaitForInput.h"

namespace demos {
namespace {

using namespace engine;

// Each command gets a fresh number and leaves its resolve function in `pending`; the story goes on
// when next() is called from outside the page with that number. The entry is removed before it is
// resolved, so a second answer to the same number does nothing. The last line runs as the page
// loads and reports that it is ready, while story() waits for ScriptStart.
constexpr const char* kPage = R"JS(
let nextId = 1;
const pending = new Map();
function call(to, cmd, args) {
  const id = nextId++;
  return new Promise((resolve) => {
    pending.set(id, resolve);
    bridge.post(JSON.stringify({ id: id, data: Object.assign({ to: to, cmd: cmd }, args || {}) }));
  });
}
function next(id, value) {
  const r = pending.get(id);
  if (r) { pending.delete(id); r(value); }
}
async function story() {
  await call('telop', 'SetColor', { c: [1, 1, 1, 1] });
  await call('telop', 'Text', { msg: 'Chapter 1 — 浜辺へ' });
  await call('text', 'Text', { msg: 'Good morning! Where shall we go today?', label: 'Nuvo' });
  await call('text', 'Text', { msg: 'Where shall we go today?', label: 'Nuvo', noWait: true });
  const choice = await call('select', 'Select', {
    select: ['To the beach', 'Stay at home', { text: 'Ask Tavi', check: true }],
    header: { text: 'Choose' } });
  console.log('story demo: select ' + JSON.stringify(choice));
  await call('text', 'Text', { msg: 'Shall we bring a picnic?', label: 'Tavi', noWait: true });
  const answer = await call('FloatButton', 'Select', { values: ['Yes', 'No', 'Maybe'] });
  console.log('story demo: float ' + JSON.stringify(answer));
  await call('text', 'Text', { msg: 'What is your name?', label: 'Nuvo', noWait: true });
  const name = await call('input', 'Input', { initialString: 'Mio "<Brave>"' });
  console.log('story demo: input ' + JSON.stringify(name));
  await call('text', 'Text', { msg: 'Nice to meet you, ' + (name.input || '...') + '!', label: 'Nuvo' });
  await call('telop', 'Close', {});
  console.log('story demo: done');
}
function ScriptStart() { story(); }
call('Script', 'Initialized');
)JS";

// Presses the first choice of whatever waits, after a short look, so the demo runs by itself.
Task<void> Pilot(Handle<GameObject> owner, ui::StoryDialogs d) {
  // The delay below is tied to the canvas object, which ends this otherwise endless loop when the
  // scene goes.
  const CancellationToken alive = owner->GetCancellationTokenOnDestroy();
  for (;;) {
    co_await Delay(1.6, alive);
    // One round answers one dialog at most, in the order of these branches. The check for an empty
    // list must come before front().
    if (d.select && d.select->IsWaiting() && !d.select->Items().empty()) {
      d.select->Items().front()->GetComponent<Button>()->Press();
    } else if (d.floatButton && d.floatButton->IsWaiting() && !d.floatButton->Items().empty()) {
      d.floatButton->Items().front()->GetComponent<Button>()->Press();
    } else if (d.input && d.input->gameObject()->activeSelf()) {
      // Submits the text the field holds at that moment: the page's initial string, or whatever a
      // player has typed by then.
      d.input->InputTextAndSubmit(d.input->inputField()->text());
    } else if (d.waitForInput && d.waitForInput->IsWaiting()) {
      d.waitForInput->TapArea()->Press();
    }
  }
}

void BuildScene() {
  ui::UIUtil::BackKeyInitialize();
  ui::DialogBuilder::RegisterShieldTemplate();
  EventSystem::Get();

  auto* bg = GameObject::Create<RectTransform>("Background");
  auto* bgCanvas = bg->AddComponent<Canvas>();
  bg->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
  bgCanvas->UpdateLayout();
  auto* sky = ui::DialogBuilder::NewRect("Sky", bg->transform(), {0, 0}, {1, 1});
  ui::DialogBuilder::AddPanel(sky, Color(0.55f, 0.78f, 0.92f, 1));
  auto* sand = ui::DialogBuilder::NewRect("Sand", bg->transform(), {0, 0}, {1, 0.35f});
  ui::DialogBuilder::AddPanel(sand, Color(0.93f, 0.86f, 0.66f, 1));

  auto* canvasGo = GameObject::Create<RectTransform>("SystemCanvas");
  auto* canvas = canvasGo->AddComponent<Canvas>();
  // Places the dialogs above the background canvas, which keeps its default order.
  canvas->SetSortingOrder(100);
  canvasGo->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
  canvas->UpdateLayout();
  ui::StoryDialogs dialogs = ui::StoryDialogBuilder::Build(canvasGo->transform());

  const auto folder = std::filesystem::temp_directory_path() / "matchtale-story-demo";
  std::filesystem::create_directories(folder);
  // Each stream is a temporary that closes at the end of its statement, so both files are complete
  // before SetScriptFile names the page. The page refers to story.js by its bare name, so the two
  // must share a folder.
  std::ofstream(folder / "story.js") << kPage;
  std::ofstream(folder / "main.html") << "<html><head><script src=\"story.js\"></script></head></html>";
  auto* root = GameObject::Create("Script");
  root->AddComponent<script::JavaScriptEngine>();
  root->AddComponent<script::JavaScriptHandler>();
  root->AddComponent<script::JsSceneManager>();
  script::JavaScriptEngine::SetScriptFile((folder / "main.html").string());
  Pilot(canvasGo, dialogs).Forget();
}

}  // namespace

void RegisterOverlaysDemo() { Engine::Current().RegisterScene(OverlaysDemoScene, BuildScene); }

}  // namespace demos
