/*
 * Shows one diary page, or a list of rows to choose from, with content that is set from outside
 * before or while the dialog is up. The setters fill texts and icons at once, but a picture is
 * only noted by its id and loaded when its object is enabled. Each OpenTask runs the
 * in-transition, a wait, the out-transition and the release of the dialog. Hide cancels the token
 * source that the running wait has filled in, so it does nothing before the first wait.
 */
#include "ui/settings/DiaryDialog.h"

#include <cctype>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/appstate/Services.h"
#include "foundation/core/DateTime.h"
#include "ui/dialogs/ChoiceWait.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/InOutHelper.h"

namespace ui {

using namespace engine;

// "Diary_Pic001" gives "DiaryPicture/diary_pic001.png". The cast to unsigned char is needed
// because std::tolower is undefined for negative char values, which bytes of non-ASCII text can
// be.
std::string DiaryPictureAddress(const std::string& pictureId) {
  std::string lower = pictureId;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "DiaryPicture/" + lower + ".png";
}

// ---- DiaryDialog ----

void DiaryDialog::StartChild() {
  if (auto* p = m_picImage.Get()) p->gameObject()->SetActive(false);
}

// Only stores the id. OnEnable loads the picture, so an id set while the page is already enabled
// shows at the next enabling.
void DiaryDialog::SetImage(const std::string& pictureId) {
  m_picId = pictureId;
  for (auto& c : m_picId) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void DiaryDialog::SetIcon(int icon) {
  // Checked before the image is looked up, so a bad index throws even when the page has no icon
  // image.
  if (icon < 0 || icon >= static_cast<int>(m_iconSprite.size()))
    throw std::out_of_range("DiaryDialog: no icon " + std::to_string(icon));
  if (auto* image = m_puppetIcon.Get()) image->SetSprite(m_iconSprite[icon]);
}

void DiaryDialog::SetText(const std::string& text) {
  if (auto* t = m_textArea.Get()) t->SetText(text);
}

void DiaryDialog::SetDate(const std::string& date) {
  const auto parsed = foundation::DateTime::Parse(date);
  if (!parsed) throw std::invalid_argument("DiaryDialog: not a date: " + date);
  // The day can shift here: 20:00 UTC on 2020/01/01 is 05:00 on the next day at UTC+9 and shows as
  // 2020/01/02.
  const foundation::DateTime local = parsed->ToLocalTime();
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  local.ToCivil(y, mo, d, h, mi, s);
  if (auto* t = m_dateArea.Get()) t->SetText(fmt::format("{:04}/{:02}/{:02}", y, mo, d));
}

void DiaryDialog::OnEnable() {
  ShieldedDialog::OnEnable();
  // Without an id the picture stays hidden, as StartChild left it, and the page shows the rest.
  if (m_picId.empty()) return;
  // The old sprite goes before the new one is made, so the page does not hold two pictures at a
  // time.
  ReleasePicture();
  m_picTexture = Sprite::Create(DiaryPictureAddress(m_picId), {640, 360});
  if (auto* p = m_picImage.Get()) {
    p->SetSprite(m_picTexture);
    p->gameObject()->SetActive(true);
  }
}

// Runs on disable and before each load. The early return makes a repeated call harmless and leaves
// the image object alone when no sprite is held.
void DiaryDialog::ReleasePicture() {
  if (!m_picTexture) return;
  m_picTexture.reset();
  if (auto* p = m_picImage.Get()) p->gameObject()->SetActive(false);
}

const foundation::ScriptBinding& DiaryDialog::GetBinding() const {
  using D = DiaryDialog;
  // Show and OpenTask are two names for the same routine, so a script gets the answer only once
  // the page has closed.
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("DiaryDialog")
                                                       .Op("SetImage", &D::SetImage, {"pictureId"})
                                                       .Op("SetIcon", &D::SetIcon, {"icon"})
                                                       .Op("SetText", &D::SetText, {"text"})
                                                       .Op("SetDate", &D::SetDate, {"date"})
                                                       .Op("Show", &D::OpenTask)
                                                       .Op("Hide", &D::Hide)
                                                       .Op("OpenTask", &D::OpenTask);
  return binding;
}

void DiaryDialog::Hide() {
  if (m_cancelTokenSource) m_cancelTokenSource->Cancel();
}

// Whether the page ends by the close button, by Hide or by a failed wait, it goes through the same
// out-transition and release. The handle is tested after the waits because the object can be
// destroyed while the coroutine is suspended.
Task<int> DiaryDialog::OpenTask() {
  Handle<DiaryDialog> self = this;
  auto in = InOut()->onInTask();
  co_await in;
  if (!self) co_return -1;
  try {
    // The close wait alone: it answers -1 however it ends, so no choice sound plays.
    auto first = ChoiceWait::First(this, m_closeButton.Get(), {}, &m_cancelTokenSource);
    co_await first;
  } catch (const OperationCanceledException&) {
    // A cancellation with the page still alive is taken as Hide and goes on to the out-transition;
    // with the page gone there is nothing left to close, so it passes to the caller.
    if (!self) throw;
  } catch (const std::exception& e) {
    Log::Error("DiaryDialog: {}", e.what());
  }
  if (!self) co_return -1;
  auto out = InOut()->onOutTask(false);
  co_await out;
  if (self) DialogTemplates::ReleaseTemplate(this);
  co_return -1;
}

// ---- DiarySelectEntry ----

bool DiarySelectEntry::NewArrival() const { return m_newArrival && m_newArrival->activeSelf(); }
void DiarySelectEntry::SetNewArrival(bool on) {
  if (auto* n = m_newArrival.Get()) n->SetActive(on);
}
void DiarySelectEntry::SetIcon(std::shared_ptr<Sprite> sprite) {
  if (auto* i = m_icon.Get()) i->SetSprite(std::move(sprite));
}
// Looked up on each call and null when the row's object has no Button.
Button* DiarySelectEntry::button() const { return gameObject()->GetComponent<Button>(); }

const foundation::ScriptBinding& DiarySelectEntry::GetBinding() const {
  using E = DiarySelectEntry;
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("DiarySelectEntry")
          .Field("DiaryId", &E::DiaryId)
          .Field("PictureId", &E::PictureId)
          .Property<E, bool>("NewArrival", [](E& e) { return e.NewArrival(); }, [](E& e, bool on) { e.SetNewArrival(on); });
  return binding;
}

const foundation::ScriptBinding& DiarySelectDialog::GetBinding() const {
  using D = DiarySelectDialog;
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("DiarySelectDialog")
                                                       .Op("OnOpenTrigger", &D::OnOpenTrigger)
                                                       .Op("List", &D::List, {"values"})
                                                       .Op("Add", &D::Add, {"node"})
                                                       .Op("Show", &D::OpenTask)
                                                       .Op("Hide", &D::Hide)
                                                       .Op("OpenTask", &D::OpenTask)
                                                       .Op("buttonTask", &D::buttonTask);
  return binding;
}

// A row enabled without an id keeps whatever its image has. OnDisable drops the sprite, so each
// enabling loads it again.
void DiarySelectEntry::OnEnable() {
  if (PictureId.empty()) return;
  m_picTexture = Sprite::Create(DiaryPictureAddress(PictureId), {200, 120});
  if (auto* p = m_picImage.Get()) p->SetSprite(m_picTexture);
}

// ---- DiarySelectDialog ----

void DiarySelectDialog::StartChild() {
  // Add builds rows from kEntryTemplate; the row already placed in the dialog is just hidden.
  if (auto* t = m_template.Get()) t->gameObject()->SetActive(false);
}

// Only tells the scripts that the diary was asked for; nothing opens here, and without a bridge
// the call has no effect.
void DiarySelectDialog::OnOpenTrigger() {
  if (auto* bridge = foundation::FindService<foundation::IScriptBridge>()) bridge->Send("onTrigger(\"diary\")");
}

// Runs from List, OnBeforeDestroy and OnDestroy. Clearing the list means a second call in a row
// finds nothing to destroy, and rows that are already gone are skipped.
void DiarySelectDialog::DeleteRows() {
  for (auto& e : m_entryList)
    if (e) Destroy(e->gameObject());
  m_entryList.clear();
}

void DiarySelectDialog::List(const foundation::JsonNode& values) {
  // Tested before DeleteRows, so bad input leaves the rows on show untouched.
  if (values.IsNone() || !values.AsList()) throw std::invalid_argument("values is empty.");
  DeleteRows();
  for (const auto& element : values) Add(element);
}

void DiarySelectDialog::Add(const foundation::JsonNode& node) {
  GameObject* go = Engine::Current().Instantiate(kEntryTemplate, m_content.Get());
  auto* row = go ? go->GetComponent<DiarySelectEntry>() : nullptr;
  if (!row) throw std::runtime_error("no diary row template");
  // Listed before the node is read: if the icon check below throws, DeleteRows still finds this
  // row and removes it.
  m_entryList.emplace_back(row);
  go->SetActive(true);
  // OpenTask also answers 0 for a close, so a row without "diaryId" looks the same to its caller.
  row->DiaryId = node["diaryId"].GetNoException<int>(0);
  row->PictureId = node["pictureId"].GetNoException<std::string>("Diary_Pic001");
  row->SetNewArrival(node["isNew"].GetNoException<bool>(false));
  const int icon = node["icon"].GetNoException<int>(0);
  // The object's name is the id, which is how scripts address a row by member path.
  go->SetName(std::to_string(row->DiaryId));
  if (icon < 0 || icon >= static_cast<int>(m_iconSprite.size()))
    throw std::out_of_range("DiarySelectDialog: no icon " + std::to_string(icon));
  row->SetIcon(m_iconSprite[icon]);
}

void DiarySelectDialog::Hide() {
  if (m_cancelTokenSource) m_cancelTokenSource->Cancel();
}

Task<int> DiarySelectDialog::buttonTask() {
  std::vector<Button*> entries;
  // A lost row or button leaves a null in its place, so the picked index still fits m_entryList.
  for (auto& e : m_entryList) entries.push_back(e ? e->button() : nullptr);
  auto pick = ChoiceWait::PickEntry(this, m_closeButton.Get(), std::move(entries), &m_cancelTokenSource, "DiarySelectDialog");
  co_return co_await pick;
}

// Turns the picked index into a diary id: with rows of ids 7, 9 and 12, index 1 gives 9, and -1 or
// an index past the rows gives 0.
Task<int> DiarySelectDialog::OpenTask() {
  Handle<DiarySelectDialog> self = this;
  auto in = InOut()->onInTask();
  co_await in;
  if (!self) co_return 0;
  auto wait = buttonTask();
  const int index = co_await wait;
  if (!self) co_return 0;
  auto out = InOut()->onOutTask(false);
  co_await out;
  const int result = index >= 0 && index < static_cast<int>(m_entryList.size()) && m_entryList[index]
                         ? m_entryList[index]->DiaryId
                         : 0;
  if (self) DialogTemplates::ReleaseTemplate(this);
  co_return result;
}

}  // namespace ui
