/*
 * Builds the boot stages, the loading wipe, the message dialogs and the spinner in code, and
 * serves boot code as its IBootScreens. InstallBootScreens registers the templates, makes the
 * lasting canvases and installs MessageDialogs, which opens its dialogs on the system canvas.
 * Canvas order settles what covers what: stages at 0, dialogs at 100, the wipe at 200, the spinner
 * at 250, the logo at 300. The animated covers take their state from JSON animators, so state
 * names there and in the builders must match. With the auto-pilot on, message dialogs press their
 * own buttons.
 */
#include "ui/stages/BootScreens.h"

#include <algorithm>

#include "boot/CorporateLogo.h"
#include "boot/FadeMask.h"
#include "boot/StageReady.h"
#include "boot/TitleProc.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/services/WebView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/core/CompositeFormat.h"
#include "net/download/DownloadProc.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "script/ScriptStage.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/DownloadProgressBar.h"
#include "ui/dialogs/GenericDialog.h"
#include "ui/dialogs/CanvasBounds.h"
#include "ui/dialogs/OnlineCheckHost.h"
#include "ui/dialogs/RunningIcon.h"
#include "ui/dialogs/UIUtil.h"
#include "ui/friends/FriendTemplates.h"
#include "ui/presents/PresentTemplates.h"
#include "ui/puzzle-select/PuzzleSelectTemplates.h"
#include "ui/settings/SettingTemplates.h"
#include "ui/settings/WebViewDialog.h"
#include "ui/shop/ShopTemplates.h"

namespace ui {

using namespace engine;
using DialogBuilder::AddButton;
using DialogBuilder::AddPanel;
using DialogBuilder::AddText;
using DialogBuilder::NewCanvas;
using DialogBuilder::NewRect;

namespace {

// Shows for 0.5 seconds unless Skip cuts that short, then stays until Exit is set and fades within
// 0.25. Exit is tested only from Logo Stay, but as a bool it waits: set at 0.2, it takes effect at
// 0.5 and the logo is gone at 0.75. Skip alone never ends the logo. The state names reappear in
// BuildLogo's cover lists.
constexpr const char* kLogoController = R"({"name": "CorporateLogo",
  "parameters": [{"name": "Skip", "type": "trigger"}, {"name": "Exit", "type": "bool", "default": false}],
  "clips": [{"name": "Logo In", "length": 0.5}, {"name": "Logo Stay", "length": 1.0, "loop": true},
            {"name": "Logo Fade", "length": 0.25}, {"name": "Logo Exit", "length": 1.0, "loop": true}],
  "layers": [{"name": "Base Layer", "default": "Logo In",
    "states": [{"name": "Logo In"}, {"name": "Logo Stay"}, {"name": "Logo Fade"}, {"name": "Logo Exit"}],
    "transitions": [
      {"from": "Logo In", "to": "Logo Stay", "exitTime": 1.0, "duration": 0},
      {"from": "Logo In", "to": "Logo Stay", "duration": 0, "conditions": [{"parameter": "Skip", "mode": "if"}]},
      {"from": "Logo Stay", "to": "Logo Fade", "duration": 0, "conditions": [{"parameter": "Exit", "mode": "if"}]},
      {"from": "Logo Fade", "to": "Logo Exit", "exitTime": 1.0, "duration": 0}]}]})";

// One pass of the wipe: "in" covers within 0.25 seconds, Covered holds until "out" is set, and
// another 0.25 uncovers. Setting "out" early does not cut the covering short, since it is tested
// only from Covered. No transition leads out of Done, so the animator runs through once.
constexpr const char* kWipeController = R"({"name": "Wipe",
  "parameters": [{"name": "in", "type": "bool"}, {"name": "out", "type": "bool"}],
  "clips": [{"name": "Idle", "length": 1, "loop": true}, {"name": "In", "length": 0.25},
            {"name": "Covered", "length": 1, "loop": true}, {"name": "Out", "length": 0.25},
            {"name": "Done", "length": 1, "loop": true}],
  "layers": [{"name": "Base Layer", "default": "Idle",
    "states": [{"name": "Idle"}, {"name": "In"}, {"name": "Covered"}, {"name": "Out"}, {"name": "Done"}],
    "transitions": [
      {"from": "Idle", "to": "In", "duration": 0, "conditions": [{"parameter": "in", "mode": "if"}]},
      {"from": "In", "to": "Covered", "exitTime": 1.0, "duration": 0},
      {"from": "Covered", "to": "Out", "duration": 0, "conditions": [{"parameter": "out", "mode": "if"}]},
      {"from": "Out", "to": "Done", "exitTime": 1.0, "duration": 0}]}]})";

// How much an animated cover covers, read off its animator's state: rising, full, falling or gone. It
// fades the group in and out; with a mask texture on its mask, the group stays opaque and the mask's
// threshold shapes the cover instead.
class AnimatedCover : public Component {
 public:
  std::vector<std::string> rising, full, falling;
  Handle<Animator> animator;
  Handle<CanvasGroup> group;
  Handle<boot::FadeMask> mask;
  void LateUpdate() override {
    if (!animator || !group) return;
    const auto info = animator->GetCurrentAnimatorStateInfo(0);
    // Looping states count past 1, so the time is held to one pass. Halfway through a rising state
    // the level is 0.5; in a falling state at 0.2 it is 0.8.
    const float t = std::clamp(info.normalizedTime, 0.0f, 1.0f);
    auto is = [&info](const std::vector<std::string>& names) {
      return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return info.IsName(n); });
    };
    // The lists are tried in this order, so a name in two of them counts for the first. States
    // such as Idle, Done or Logo Exit are in none and give 0.
    const float level = is(rising) ? t : is(full) ? 1.0f : is(falling) ? 1 - t : 0.0f;
    // Shaping needs the mask, its cached material and a texture in it; if one is lacking, the
    // plain fade takes over. The test is repeated in each LateUpdate, so a texture set later is
    // picked up.
    const bool shaped = mask && mask->CachedMaterial() && mask->CachedMaterial()->GetTexture("_MaskTex");
    // When shaped, the group is fully opaque for any level above 0, so the threshold alone draws
    // the edge; at 0 the group is still hidden.
    group->SetAlpha(shaped ? (level > 0 ? 1.0f : 0.0f) : level);
    if (mask) mask->m_alphaRange = shaped ? level : 1.0f;
  }
};

std::shared_ptr<const AnimatorController> Controller(const char* json) {
  std::string error;
  auto controller = AnimatorController::FromJsonText(json, &error);
  // Bad JSON is logged and yields null, which the builders pass on to SetController; the screen is
  // still built.
  if (!controller) Log::Error("BootScreens: an animator does not read: {}", error);
  return controller;
}

RectTransform* Fill(const std::string& name, Transform* parent) { return NewRect(name, parent, {0, 0}, {1, 1}); }

// A bar: track, filled image and percentage text; answers the fill and the text.
std::pair<Image*, Text*> AddBar(Transform* parent, Vector2 position, Vector2 size) {
  auto* strip = NewRect("Bar", parent, {0.5f, 0}, {0.5f, 0}, position, size);
  AddPanel(strip, Color(0.1f, 0.12f, 0.18f, 0.92f), "UI/loading_frame");
  // The track leaves room for the percentage. In a strip 520 wide it is 520 - 104 = 416 wide and
  // shifted 40 to the left, so it runs from 12 to 428; the text takes the last 80, from 440 on.
  auto* track = NewRect("Track", strip, {0, 0.5f}, {1, 0.5f}, {-40, 0}, {-104, 16});
  AddPanel(track, Color(0.25f, 0.28f, 0.36f, 1));
  auto* fill = AddPanel(Fill("Fill", track), Color(0.35f, 0.75f, 0.45f, 1));
  fill->SetType(Image::Type::Filled);
  fill->SetFillAmount(0);
  auto* percentRt = NewRect("Percent", strip, {1, 0}, {1, 1}, {-40, 0}, {80, 0});
  return {fill, AddText(percentRt, "0.0%", 18)};
}

GameObject* BuildLogo(Transform* parent) {
  auto* root = NewCanvas("CorporateLogo", parent, 300);
  AddPanel(Fill("Back", root), Color(0.97f, 0.96f, 0.93f, 1));
  AddText(NewRect("Name", root, {0, 0.5f}, {1, 0.5f}, {0, 20}, {0, 80}), "MATCHTALE", 56, TextAnchor::MiddleCenter,
          Color(0.2f, 0.25f, 0.4f, 1));
  AddText(NewRect("Studio", root, {0, 0.5f}, {1, 0.5f}, {0, -40}, {0, 40}), "ちいさな町のスタジオ", 22,
          TextAnchor::MiddleCenter, Color(0.45f, 0.45f, 0.5f, 1));
  auto* group = root->gameObject()->AddComponent<CanvasGroup>();
  auto* anim = root->gameObject()->AddComponent<Animator>();
  anim->SetController(Controller(kLogoController));
  auto* cover = root->gameObject()->AddComponent<AnimatedCover>();
  // The entry state counts as full, so the logo stands opaque from its first frame and only its
  // leaving is animated.
  cover->full = {"Logo In", "Logo Stay"};
  cover->falling = {"Logo Fade"};
  cover->animator = anim;
  cover->group = group;
  root->gameObject()->AddComponent<boot::CorporateLogo>();
  return root->gameObject();
}

GameObject* BuildWipe(Transform* parent) {
  auto* root = NewCanvas("Wipe_Loading", parent, 200);
  auto* back = AddPanel(Fill("Cover", root), Color(0.08f, 0.09f, 0.14f, 1));
  back->SetRaycastTarget(true);  // nothing below takes a touch while covered
  auto* mask = back->gameObject()->AddComponent<boot::FadeMask>();
  AddText(NewRect("Loading", root, {1, 0}, {1, 0}, {-140, 40}, {240, 40}), "読み込み中…", 22, TextAnchor::MiddleRight);
  auto* group = root->gameObject()->AddComponent<CanvasGroup>();
  // Transparent from the start, so a new wipe does not flash before LateUpdate first sets the
  // alpha.
  group->SetAlpha(0);
  auto* anim = root->gameObject()->AddComponent<Animator>();
  anim->SetController(Controller(kWipeController));
  auto* cover = root->gameObject()->AddComponent<AnimatedCover>();
  cover->rising = {"In"};
  cover->full = {"Covered"};
  cover->falling = {"Out"};
  cover->animator = anim;
  cover->group = group;
  cover->mask = mask;
  return root->gameObject();
}

// Later children lie over earlier ones: the tap area fills the screen and the corner buttons come
// after it, so they get the touches within their own rects.
GameObject* BuildTitle(Transform* parent) {
  auto* root = NewCanvas("Title", parent, 0);
  AddPanel(Fill("Sky", root), Color(0.55f, 0.78f, 0.93f, 1));
  AddPanel(NewRect("Hill", root, {0, 0}, {1, 0.35f}), Color(0.46f, 0.72f, 0.42f, 1));
  AddText(NewRect("Logo", root, {0, 0.62f}, {1, 0.62f}, {0, 0}, {0, 120}), "Matchtale", 92, TextAnchor::MiddleCenter,
          Color(1, 0.97f, 0.85f, 1));
  auto* full = NewRect("TapArea", root, {0, 0}, {1, 1});
  // Fully transparent, there to give the button a target for touches over the whole screen; equal
  // normal and pressed colours keep a tap from tinting it.
  auto* fullImage = AddPanel(full, Color(1, 1, 1, 0));
  auto* fullButton = full->gameObject()->AddComponent<Button>();
  fullButton->SetTargetGraphic(fullImage);
  fullButton->normalColor = fullButton->pressedColor = Color::white();
  auto* touch = NewRect("Touch_Root", root, {0, 0.3f}, {1, 0.3f}, {0, 0}, {0, 60});
  AddText(touch, "タッチしてスタート", 34, TextAnchor::MiddleCenter, Color(1, 1, 1, 1));
  // Shown only once the title waits for the touch: a prompt seen earlier would take a touch nobody hears.
  touch->gameObject()->SetActive(false);
  // The corner buttons stand at the two ends of a row along the bottom of the device's safe area.
  auto* safe = Fill("SafeArea", root);
  safe->gameObject()->AddComponent<SetCanvasBounds>();
  auto* row = NewRect("ButtonRow", safe, {0, 0}, {1, 0}, {0, 50}, {0, 52});
  auto* cloud = AddButton(row, "CloudButton", "データ復元", {150, 52}, Color(0.35f, 0.45f, 0.7f, 1));
  auto* trash = AddButton(row, "TrashButton", "リフレッシュ", {150, 52}, Color(0.6f, 0.4f, 0.35f, 1));
  auto* layout = row->gameObject()->AddComponent<LayoutHelper>();
  layout->padding.left = layout->padding.right = 25;
  for (Button* b : {cloud, trash}) {
    auto* rt = static_cast<RectTransform*>(b->transform());
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
  }
  layout->leftItem = static_cast<RectTransform*>(cloud->transform());
  layout->rightItem = static_cast<RectTransform*>(trash->transform());
  auto* loading = NewRect("Loading", root, {0, 0}, {1, 0}, {0, 0}, {0, 120});
  auto [fill, percent] = AddBar(loading, {0, 60}, {520, 44});
  auto* proc = root->gameObject()->AddComponent<boot::TitleProc>();
  proc->m_touchStartObj = touch->gameObject();
  proc->m_fullScreenButton = fullButton;
  proc->m_cloudButton = cloud;
  proc->m_trashButton = trash;
  proc->m_loadingObj = loading->gameObject();
  proc->m_progressBar = fill;
  proc->m_progressText = percent;
  loading->gameObject()->SetActive(false);
  return root->gameObject();
}

GameObject* BuildDownload(Transform* parent) {
  auto* root = NewCanvas("Download", parent, 0);
  AddPanel(Fill("Back", root), Color(0.2f, 0.24f, 0.33f, 1));
  AddText(NewRect("Heading", root, {0, 0.6f}, {1, 0.6f}, {0, 0}, {0, 80}), "ゲームデータをダウンロード中", 40);
  auto [fill, percent] = AddBar(root, {0, 260}, {640, 48});
  auto* cancel = AddButton(root, "CancelButton", "キャンセル", {180, 52}, Color(0.6f, 0.35f, 0.3f, 1));
  auto* cancelRt = static_cast<RectTransform*>(cancel->transform());
  cancelRt->SetAnchors({0.5f, 0}, {0.5f, 0});
  cancelRt->SetAnchoredPosition({0, 150});
  auto* proc = root->gameObject()->AddComponent<net::DownloadProc>();
  proc->m_progressImage = fill;
  proc->m_progressText = percent;
  proc->m_cancelButton = cancel;
  return root->gameObject();
}

// The home stage of programs built without the field: a plain ground that reports itself ready. The game
// program replaces it with the field's home stage.
GameObject* BuildHome(Transform* parent) {
  auto* root = NewCanvas("Home", parent, 0);
  AddPanel(Fill("Ground", root), Color(0.62f, 0.8f, 0.55f, 1));
  AddText(NewRect("Heading", root, {0, 0.6f}, {1, 0.6f}, {0, 0}, {0, 70}), "ホーム", 48, TextAnchor::MiddleCenter,
          Color(0.15f, 0.3f, 0.15f, 1));
  root->gameObject()->AddComponent<boot::StageReady>();
  return root->gameObject();
}

// The dialog answers the auto-pilot gives: the button at `index` among the shown slots, pressed for real.
Task<void> PressLater(Handle<GenericDialog> dialog, int index) {
  // Unscaled time, so a paused game does not hold the answer back. The wait also lets ToggleTask
  // reach its SelectTask, since the press is started before that.
  co_await DelayUnscaled(0.4);
  if (!dialog) co_return;
  int shown = 0;
  for (auto& h : dialog->m_buttons) {
    Component* slot = h.Get();
    // Hidden slots do not count: with the first of three slots hidden, index 1 means the third
    // slot.
    if (!slot || !slot->gameObject()->activeSelf()) continue;
    if (shown++ != index) continue;
    if (auto* b = slot->gameObject()->GetComponent<Button>()) b->Press();
    // Ends here even if that slot has no button; the close button below is pressed only when fewer
    // than index + 1 slots are shown.
    co_return;
  }
  if (auto* close = dialog->m_closeButton.Get()) close->Press();
}

// Lends a message callback the dialog's toggle value through the boot interface. The dialog is
// held by handle, so once it is gone reading gives 0 and setting does nothing.
class DialogToggles : public boot::IToggleDialog {
 public:
  explicit DialogToggles(GenericDialog* d) : m_dialog(d) {}
  int ToggleValue() const override { return m_dialog ? m_dialog->ToggleValue() : 0; }
  void SetToggleValue(int value) override {
    if (m_dialog) m_dialog->SetToggleValue(value);
  }

 private:
  Handle<GenericDialog> m_dialog;
};

// The network manager's spinner, in the bottom right corner of the safe area, over the loading wipe and
// the dialogs; it outlives the stages.
void BuildRunningIcon() {
  auto* canvas = NewCanvas("RunningIconCanvas", nullptr, 250);
  DontDestroyOnLoad(canvas->gameObject());
  auto* safe = NewRect("SafeArea", canvas, {0, 0}, {1, 1});
  safe->gameObject()->AddComponent<SetCanvasBounds>();
  // Above the loading wipe's text in that corner; a plain picture, so the icon's fill changes nothing.
  auto* rt = NewRect("RunningIcon", safe, {1, 0}, {1, 0}, {-24, 76}, {40, 40});
  auto* image = rt->gameObject()->AddComponent<Image>();
  image->SetSprite(Sprite::Create("UI/running_icon", {64, 64}));
  // Without this the icon would take touches meant for what lies under it.
  image->SetRaycastTarget(false);
  rt->gameObject()->AddComponent<RunningIcon>()->m_rotObject = image;
}

// Picks the dialog by the message's category: Choice3 gives Message/Choice3. An unregistered
// category falls back to the two-button dialog, so Message/YesNo must be registered.
std::string TemplateOf(const net::MstMessage& message) {
  const std::string name = "Message/" + message.category;
  return Engine::Current().HasTemplate(name) ? name : "Message/YesNo";
}

}  // namespace

MessageDialogs::MessageDialogs(Transform* dialogParent) : m_parent(dialogParent) {}

Task<int> MessageDialogs::OpenTask(std::string messageId, std::vector<std::string> values) {
  co_return co_await ToggleTask(std::move(messageId), 0, nullptr, std::move(values));
}

// Shows one message of the master until it is decided and yields the last choice. With a callback,
// an answer of false keeps the dialog open and asks again; true closes it. An unknown message id
// is logged and yields -1 without opening anything.
Task<int> MessageDialogs::ToggleTask(std::string messageId, int firstValue, ToggleCallback callback,
                                     std::vector<std::string> values) {
  auto message = net::MstManager::Instance().GetOne<net::MstMessage>(messageId);
  if (!message) {
    Log::Error("MessageDialogs: no message {}", messageId);
    co_return -1;
  }
  // Recorded before the dialog loads, so the list and the hook tell of a request even if loading
  // fails.
  opened.push_back(messageId);
  if (onOpened) onOpened(messageId);
  std::vector<std::string> lines, buttons;
  for (const auto& line : message->message) lines.push_back(foundation::FormatMessage(line, values));
  for (const auto& label : message->button) buttons.push_back(foundation::FormatMessage(label, values));
  // A dialog of its own: another message of the same category may be open at the same time.
  auto load = DialogTemplates::LoadOwned<GenericDialog>(TemplateOf(*message), m_parent.Get());
  DialogTemplates::OwnedDialog<GenericDialog> owned = co_await load;
  // The owner stays in this coroutine's frame up to the end; the handle is for the checks, as the
  // dialog may vanish during an await.
  Handle<GenericDialog> dialog = owned.Get();
  dialog->gameObject()->SetName(messageId);
  dialog->SetToggleValue(firstValue);
  auto show = dialog->ShowTask(lines, buttons, message->closeButton);
  co_await show;
  int choice = -1;
  for (;;) {
    if (autoPilot) {
      auto answer = autoAnswers.find(messageId);
      // Started afresh in each round, since a callback that answers false leads to another
      // selection and one press answers one round. A message not in autoAnswers gets 0, the first
      // shown button.
      PressLater(dialog, answer == autoAnswers.end() ? 0 : answer->second).Forget();
    }
    auto select = dialog->SelectTask();
    choice = co_await select;
    if (!callback) break;
    DialogToggles toggles(dialog.Get());
    // The toggles object lives for this round, so the callback may use it until its task is
    // finished but must not keep it.
    auto decided = callback(toggles, choice, dialog ? dialog->ToggleValue() : 0);
    if (co_await decided) break;
    if (!dialog) co_return choice;
  }
  if (dialog) {
    auto hide = dialog->HideTask();
    co_await hide;
  }
  co_return choice;
}

// Shows free text instead of a message of the master, so the opened list and autoAnswers play no
// part; the auto-pilot presses the first shown button.
Task<int> MessageDialogs::NoticeTask(std::string text, std::vector<std::string> buttons) {
  auto load = DialogTemplates::LoadOwned<GenericDialog>("Message/Notice", m_parent.Get());
  DialogTemplates::OwnedDialog<GenericDialog> owned = co_await load;
  Handle<GenericDialog> dialog = owned.Get();
  if (autoPilot) PressLater(dialog, 0).Forget();
  auto open = dialog->OpenMultifunctionTask({text}, buttons, false);
  co_return co_await open;
}

// The web-view dialog's own template, opened and awaited until the player closes it (it releases itself).
Task<void> MessageDialogs::WebViewTask(std::string url, std::string title) {
  auto load = DialogTemplates::LoadTemplate<WebViewDialog>("WebViewDialog", m_parent.Get());
  WebViewDialog* page = co_await load;
  auto open = page->OpenTask(std::move(url), std::move(title));
  co_await open;
}

std::unique_ptr<net::IProgressBar> MessageDialogs::MakeProgressBar(Image* image, Text* text,
                                                                   std::vector<float> weights) {
  return std::make_unique<DownloadProgressBar>(image, text, std::move(weights));
}

void MessageDialogs::BackKeyInitialize() { UIUtil::BackKeyInitialize(); }
// Tolerates calls before the back key is set up: adding an owner is then dropped, and
// BackKeyIsDown answers false.
void MessageDialogs::BackKeyAddOwner(const void* owner) {
  if (UIUtil::IsBackKeyInitialized()) UIUtil::BackKeyAddOwner(owner);
}
void MessageDialogs::BackKeyRemoveOwner(const void* owner) { UIUtil::BackKeyRemoveOwner(owner); }
bool MessageDialogs::BackKeyIsDown(const void* owner) {
  return UIUtil::IsBackKeyInitialized() && UIUtil::BackKeyIsDown(owner);
}

// Must run before a screen is asked for by name. The Message/ prefix is the one TemplateOf puts
// before a category, so a new dialog kind needs its category's name here; Message/Notice is also
// asked for by NoticeTask.
void RegisterBootTemplates() {
  auto& e = Engine::Current();
  e.RegisterTemplate("Boot/CorporateLogo", BuildLogo);
  e.RegisterTemplate("Wipe/Wipe_Loading", BuildWipe);
  e.RegisterTemplate("Stage/Title", BuildTitle);
  e.RegisterTemplate("Stage/Download", BuildDownload);
  e.RegisterTemplate("Stage/Home", BuildHome);
  // The stages that run scripts list the script bridge beside their own template.
  script::ScriptStage::Register();
  DialogBuilder::RegisterShieldTemplate();
  DialogBuilder::DialogLayout ok;
  ok.size = {640, 320};
  ok.buttonSlots = 1;
  ok.messageSlots = 3;
  DialogBuilder::RegisterGenericDialogTemplate("Message/Ok", ok);
  DialogBuilder::RegisterGenericDialogTemplate("Message/Notice", ok);
  // The further layouts are copies of ok, so they keep its three message slots and, unless set
  // again, its size of 640 by 320; change ok and they follow.
  DialogBuilder::DialogLayout yesNo = ok;
  yesNo.buttonSlots = 2;
  DialogBuilder::RegisterGenericDialogTemplate("Message/YesNo", yesNo);
  DialogBuilder::DialogLayout choice3 = ok;
  choice3.size = {760, 320};
  choice3.buttonSlots = 3;
  DialogBuilder::RegisterGenericDialogTemplate("Message/Choice3", choice3);
  DialogBuilder::DialogLayout restore = ok;
  restore.size = {900, 320};
  restore.buttonSlots = 5;
  // Check boxes go to slots 0 to 3; the fifth, slot 4, gets none.
  restore.checkBoxSlots = {0, 1, 2, 3};
  DialogBuilder::RegisterGenericDialogTemplate("Message/Restore", restore);
  // The home field's social screens: the present box, the login bonus, the rewards, friends and profiles.
  RegisterPresentTemplates();
  RegisterFriendTemplates();
  // The menus of the home stage.
  RegisterShopTemplates();
  RegisterPuzzleSelectTemplates();
  RegisterSettingTemplates();
}

// Templates come first, then the canvas the dialogs need as parent, then the service. The engine
// shares ownership of the service, so the pointer returned is for setting answers and hooks and is
// not to be deleted.
MessageDialogs* InstallBootScreens(Engine& engine, bool autoPilot) {
  RegisterBootTemplates();
  auto* canvas = NewCanvas("SystemCanvas", nullptr, 100);
  DontDestroyOnLoad(canvas->gameObject());
  BuildRunningIcon();
  auto screens = std::make_shared<MessageDialogs>(canvas);
  screens->autoPilot = autoPilot;
  // With nobody at the screen the level flow does without shop and advert; otherwise they are the menus'.
  if (!autoPilot) InstallShopServices();
  // The auto-pilot agrees, downloads, keeps going after errors and never quits.
  screens->autoAnswers = {{"confirm_terms", 0}, {"download_check", 1}, {"savedata_select", 0},
                          {"backkey_application_quit", 0}, {"title_refresh", 0}};
  // The online checks ask the title's download question.
  OnlineCheckHost::RegisterService()->confirmDownload = [](std::int64_t size) {
    return boot::TitleProc::ConfirmDownload(size);
  };
  return static_cast<MessageDialogs*>(engine.SetService<boot::IBootScreens>(screens));
}

}  // namespace ui
