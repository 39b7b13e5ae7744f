/*
 * Fills the story list from script calls and sends the player's choice back. OnOpenTrigger asks
 * for a page; the scripts answer with List, which rebuilds the rows and starts loopTask. The loop
 * takes one button at a time from buttonTask, lets checkTask compare a row's cost with the
 * player's stars, and ends by sending a trigger, opening the level select or just closing. Each
 * List call cancels the wait before it and raises m_loopGeneration, by which an older loop knows
 * that it must stop.
 */
#include "field/StoryDialog.h"

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "boot/BootScreens.h"
#include "field/FieldDialogs.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/Services.h"
#include "foundation/presentation/AsyncOperationHandleAwaiter.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/puzzle-select/PuzzleSelectDialog.h"

namespace field {

using namespace engine;

namespace {

void SetShown(const Handle<GameObject>& marker, bool shown) {
  if (auto* go = marker.Get()) go->SetActive(shown);
}

void Evaluate(const std::string& js) {
  if (auto* bridge = foundation::FindService<foundation::IScriptBridge>()) bridge->Send(js);
  else Log::Warn("StoryDialog: no script page for {}", js);
}

// A wait that only a cancellation ends: a row without a button can never be chosen.
Task<void> Never(CancellationToken token) {
  co_await WaitUntil([] { return false; }, token);
}

}  // namespace

std::optional<StoryInfo> StoryInfo::Read(const foundation::JsonNode& node) {
  if (!node.AsDictionary()) return std::nullopt;
  StoryInfo info;
  info.id = node["id"].GetNoException<int>(0);
  info.name = node["name"].GetNoException<std::string>("");
  info.consumptionResource = node["consumptionResource"].GetNoException<int>(0);
  info.isWaiting = node["isWaiting"].GetNoException<bool>(false);
  return info;
}

// A negative value hides both markers but is still stored and written.
void StoryDialogEntry::SetCount(int value) {
  m_count = value;
  SetShown(m_required, value > 0);
  SetShown(m_memories, value == 0);
  if (auto* t = m_requiredCount.Get()) t->SetText(std::to_string(value));
}

bool StoryDialogEntry::NewArrival() const { return m_newArrival && m_newArrival->activeSelf(); }
void StoryDialogEntry::SetNewArrival(bool value) { SetShown(m_newArrival, value); }
bool StoryDialogEntry::Completed() const { return m_completed && m_completed->activeSelf(); }
void StoryDialogEntry::SetCompleted(bool value) { SetShown(m_completed, value); }
void StoryDialogEntry::SetDetail(const std::string& text) {
  if (auto* t = m_detail.Get()) t->SetText(text);
}

const foundation::ScriptBinding& StoryDialog::GetBinding() const {
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("StoryDialog")
                                                       .Op("ListTitle", &StoryDialog::ListTitle, {"title"})
                                                       .Op("ListAreaName", &StoryDialog::ListAreaName, {"name"})
                                                       .Op("ListProgress", &StoryDialog::ListProgress, {"num"})
                                                       .Op("ListImage", &StoryDialog::ListImage, {"image"})
                                                       .Op("List", &StoryDialog::List,
                                                           {"lists", "listId", "prevId", "nextId"})
                                                       .Op("OnOpenTrigger", &StoryDialog::OnOpenTrigger);
  return binding;
}

// The id is left out when no story was chosen, which makes the trigger a plain page request.
// StoryTrigger(2, 0) gives onTrigger("story", {listId: 2}) and StoryTrigger(2, 5) gives
// onTrigger("story", {listId: 2,id: 5}).
std::string StoryDialog::StoryTrigger(int listId, int storyId) {
  std::string text = fmt::format("onTrigger(\"story\", {{listId: {0}", listId);
  if (storyId > 0) text += fmt::format(",id: {0}", storyId);
  return text + "})";
}

void StoryDialog::StartChild() {
  if (auto* go = m_storyImage ? m_storyImage->gameObject() : nullptr) go->SetActive(false);
}

void StoryDialog::ListTitle(const std::string& title) {
  if (auto* t = m_headerText.Get()) t->SetText(title);
}

void StoryDialog::ListAreaName(const std::string& name) {
  if (auto* t = m_tabText.Get()) t->SetText(name);
}

// Takes a percentage: 45 fills the bar to 0.45 and writes "45%".
void StoryDialog::ListProgress(int num) {
  if (auto* image = m_achievementSlider.Get()) image->SetFillAmount(static_cast<float>(num) / 100.0f);
  if (auto* t = m_achievementText.Get()) t->SetText(fmt::format("{0}%", num));
}

// While the dialog is hidden only the name is kept, and OnEnable loads it. The scripts may
// therefore name the picture before List brings the dialog in.
void StoryDialog::ListImage(const std::string& image) {
  if (image == m_imageName) return;
  m_imageName = image;
  if (gameObject()->activeInHierarchy()) LoadPicture(m_imageName).Forget();
}

void StoryDialog::OnOpenTrigger() { Evaluate("onTrigger(\"story\")"); }

void StoryDialog::OnEnable() {
  if (HasFirstRun()) LoadPicture(m_imageName).Forget();
}

// Gives the picture back while hidden but keeps m_imageName, so the next OnEnable can load the
// same one again.
void StoryDialog::OnDisable() {
  if (m_picHandle.IsValid()) m_picHandle.Release();
  m_picTexture.reset();
  if (auto* image = m_storyImage.Get()) {
    image->SetSprite(nullptr);
    image->gameObject()->SetActive(false);
  }
}

// Cancelling makes buttonTask throw, which ends the loop that waits on it.
void StoryDialog::OnDestroy() { CancelWait(); }

// The name is taken by value because the coroutine outlives the caller's string.
Task<void> StoryDialog::LoadPicture(std::string name) {
  if (name.empty()) co_return;
  Handle<StoryDialog> self = this;
  auto handle = Assets::Get().LoadAssetAsync<Sprite>(PictureAddressHead + name, gameObject());
  std::shared_ptr<Sprite> sprite;
  try {
    auto loaded = foundation::GetAwaiter(handle);
    sprite = co_await loaded;
  } catch (const OperationCanceledException&) {
    co_return;
  }
  // The dialog may have gone during the load. Its members must not be touched then, and the
  // handle, not yet stored anywhere, has to be released here.
  if (!self || !sprite) {
    if (!sprite) Log::Warn("StoryDialog: the picture {} did not load", name);
    handle.Release();
    co_return;
  }
  // The old picture is released only now, so it stays up until its successor has loaded.
  if (m_picHandle.IsValid()) m_picHandle.Release();
  m_picHandle = handle;
  m_picTexture = std::move(sprite);
  if (auto* image = m_storyImage.Get()) {
    image->SetSprite(m_picTexture);
    image->gameObject()->SetActive(m_picTexture != nullptr);
  }
}

void StoryDialog::ClearEntries() {
  for (auto& entry : m_entries)
    if (entry) Destroy(entry->gameObject());
  m_entries.clear();
}

void StoryDialog::CancelWait() {
  if (m_cancelTokenSource) m_cancelTokenSource->Cancel();
}

void StoryDialog::List(const foundation::JsonNode& lists, int listId, int prevId, int nextId) {
  // 0 means that there is no such page, and a neighbour equal to the page itself counts as none.
  // With listId 3, prevId 2 and nextId 3, the previous button shows and the next one is hidden.
  m_prevListId = prevId == listId ? 0 : prevId;
  m_currentListId = listId == 0 ? 1 : listId;
  m_nextListId = nextId == listId ? 0 : nextId;
  // Turning a page in an open dialog does not play the entrance again.
  if (!gameObject()->activeSelf()) InOut()->onIn();
  if (auto* b = m_prevButton.Get()) b->gameObject()->SetActive(m_prevListId != 0);
  if (auto* b = m_nextButton.Get()) b->gameObject()->SetActive(m_nextListId != 0);
  ClearEntries();
  for (const auto& element : lists) {
    auto info = StoryInfo::Read(element);
    if (!info) {
      Log::Warn("StoryDialog: a list element is no story: {}", element.TextForm());
      continue;
    }
    const std::string& name = info->isWaiting ? m_terminator : m_template;
    GameObject* row = Engine::Current().Instantiate(name, m_content.Get());
    auto* entry = row ? row->GetComponent<StoryDialogEntry>() : nullptr;
    if (!entry) {
      Log::Error("StoryDialog: the row template {} has no entry", name);
      if (row) Destroy(row);
      continue;
    }
    // An end-of-list row is not filled in and keeps its own Id and Count. With their defaults of 0
    // it costs nothing, and choosing it leads loopTask to the level select.
    if (!info->isWaiting) {
      entry->Id = info->id;
      entry->SetDetail(info->name);
      entry->SetCount(info->consumptionResource);
      entry->SetNewArrival(false);
      entry->SetCompleted(false);
    }
    row->SetActive(true);
    // Skipped elements add no entry, so a row's index here, not its place in the script's list, is
    // what buttonTask answers.
    m_entries.emplace_back(entry);
  }
  // A page asked for while the previous one still waited replaces that wait: one loop on the buttons.
  CancelWait();
  loopTask(++m_loopGeneration).Forget();
}

// Answers -3 for close, -2 for previous, -1 for next and k for row k. Throws
// OperationCanceledException when the wait was replaced or the dialog went.
Task<int> StoryDialog::buttonTask() {
  Handle<StoryDialog> self = this;
  auto source = std::make_unique<CancellationTokenSource>();
  const CancellationToken token = source->Token();
  CancellationTokenSource* mine = source.get();
  m_cancelTokenSource = std::move(source);
  // The order fixes the answers: close is 0, previous 1, next 2 and row k is 3 + k. A missing
  // button gets Never, so the later indexes do not shift.
  std::vector<Task<void>> waits;
  waits.push_back(Shield()->OnCloseClickAsync(m_closeButton.Get(), token));
  waits.push_back(m_prevButton ? m_prevButton->OnClickAsync(token) : Never(token));
  waits.push_back(m_nextButton ? m_nextButton->OnClickAsync(token) : Never(token));
  for (auto& entry : m_entries) {
    Button* b = entry ? entry->button() : nullptr;
    waits.push_back(b ? b->OnClickAsync(token) : Never(token));
  }
  int i = -1;
  {
    Task<FirstWait> first = FirstOf(std::move(waits));
    const FirstWait w = co_await first;
    // Row 0 has index 3, so i becomes 2 and the answer 0. When nothing is chosen i stays -1, which
    // gives -3, the same as close.
    if (w.chosen && !token.IsCancellationRequested()) i = w.index - 1;
    else if (!w.error.empty()) Log::Error("StoryDialog: {}", w.error);
  }
  if (!self) throw OperationCanceledException();
  // Read before the Cancel below, which would otherwise make a normal choice look like a replaced
  // wait.
  const bool replaced = token.IsCancellationRequested();
  // A newer wait may have stored its own source by now, and that one must be left alone.
  if (m_cancelTokenSource.get() == mine) {
    m_cancelTokenSource->Cancel();
    m_cancelTokenSource.reset();
  }
  if (replaced) throw OperationCanceledException();
  if (i >= 0)
    if (auto* sound = ui::DialogSound::Get()) sound->PlaySE_Maru();
  co_return i - 2;
}

// With 3 stars, a row costing 3 answers its id, while one costing 5 opens the message and passes
// on its answer. A row that is gone answers -1, which sends the loop back to waiting.
Task<StoryDialog::CheckAnswer> StoryDialog::checkTask(int k) {
  Handle<StoryDialogEntry> entry = k < static_cast<int>(m_entries.size()) ? m_entries[k] : Handle<StoryDialogEntry>();
  if (!entry) co_return CheckAnswer{false, -1};
  auto* app = foundation::AppData::Instance();
  // Without app data the player counts as having no stars.
  const int stars = app ? app->resourceCount() : 0;
  if (stars >= entry->Count()) co_return CheckAnswer{false, entry->Id};
  int answer = -1;
  if (auto* screens = boot::Screens()) {
    Task<int> message = screens->OpenTask(StarShortMessage, {});
    answer = co_await message;
  }
  co_await DelayFrame(10);
  co_return CheckAnswer{true, answer};
}

// The loop leaves with page -1 to close only, 0 for the level select, or a list id to ask the
// scripts for; story is above 0 only when a row was chosen.
Task<void> StoryDialog::loopTask(int generation) {
  Handle<StoryDialog> self = this;
  int page = -1;
  int story = 0;
  for (;;) {
    int answer = 0;
    try {
      Task<int> wait = buttonTask();
      answer = co_await wait;
    } catch (const OperationCanceledException&) {
      co_return;  // a newer page waits now, or the dialog went
    }
    if (!self || generation != m_loopGeneration) co_return;
    if (answer <= -3) {
      page = -1;
      break;
    }
    if (answer == -2) {
      page = m_prevListId;
      break;
    }
    if (answer == -1) {
      page = m_nextListId;
      break;
    }
    Task<CheckAnswer> check = checkTask(answer);
    const CheckAnswer checked = co_await check;
    // List may have run while the message was open, and then this answer belongs to rows that no
    // longer exist.
    if (!self || generation != m_loopGeneration) co_return;
    // The message's buttons are no story ids: its first button leads to the level select, the rest
    // (and closing it) back to the list.
    if (checked.fromMessage) {
      if (checked.value == 0) {
        page = 0;
        break;
      }
      continue;
    }
    if (checked.value > 0) {
      page = m_currentListId;
      story = checked.value;
      break;
    }
    if (checked.value == 0) {
      page = 0;
      break;
    }
  }
  // Turning a page (page above 0, story 0) keeps the dialog open for the List call that answers
  // the trigger. The other outcomes close it.
  const bool close = page < 1 || story > 0;
  if (close) {
    Task<void> out = InOut()->onOutTask(false);
    co_await out;
    if (!self) co_return;
    ClearEntries();
  }
  if (page > 0) {
    Evaluate(StoryTrigger(page, story));
  } else if (page == 0) {
    Task<ui::PuzzleSelectDialog*> load = ObtainDialog<ui::PuzzleSelectDialog>(ui::PuzzleSelectDialog::kTemplateName);
    ui::PuzzleSelectDialog* dialog = co_await load;
    // A level select that is already open is not triggered a second time.
    if (dialog && !dialog->gameObject()->activeSelf()) {
      auto* app = foundation::AppData::Instance();
      dialog->OnOpenTrigger(app ? app->PuzzleLevel() : 1);
    }
  }
  // Comes last, since the steps above still work through this dialog.
  if (close && self) ui::DialogTemplates::ReleaseTemplate(this);
}

}  // namespace field
