/*
 * Runs the icon choice as one coroutine. Select fills the tile list through makeList, plays the
 * opening, then loops on buttonTask, moving the check mark until the close button ends the loop,
 * and gives back the marked tile's icon id. The tiles in m_entryList and the tapped index must
 * stay in step, and m_currentEntry points at the marked tile. deleteEntryList clears both when the
 * dialog is destroyed.
 */
#include "ui/shop/UserIconDialog.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "foundation/appstate/Inventory.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "ui/dialogs/ChoiceWait.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/InOutHelper.h"

namespace ui {

using namespace engine;

bool UserIconEntry::CheckMark() const { return m_checkMark && m_checkMark->activeSelf(); }
void UserIconEntry::SetCheckMark(bool on) {
  if (auto* m = m_checkMark.Get()) m->SetActive(on);
}
bool UserIconEntry::NewBadge() const { return m_newBadge && m_newBadge->activeSelf(); }
void UserIconEntry::SetNewBadge(bool on) {
  if (auto* b = m_newBadge.Get()) b->SetActive(on);
}

void UserIconEntry::Set(std::shared_ptr<net::MstUserIcon> userIcon) {
  if (!userIcon) return;
  Value = userIcon;
  Reset();
  // The renderer draws the icon by its address (a placeholder when the content lacks it).
  m_puppetSprite = Sprite::Create("ItemIcon/" + userIcon->id + ".png", {96, 96});
  if (auto* image = m_userIcon.Get()) image->SetSprite(m_puppetSprite);
}

void UserIconEntry::Reset() { m_puppetSprite.reset(); }

void UserIconDialog::StartChild() {
  if (auto* t = m_template.Get()) t->gameObject()->SetActive(false);
}

// Appends to m_entryList before filling the tile, so the tile's place in the list is the index
// buttonTask later reports. A missing template is an exception, not a null result.
UserIconEntry* UserIconDialog::Add(std::shared_ptr<net::MstUserIcon> mstIcon) {
  GameObject* go = Engine::Current().Instantiate(kEntryTemplate, m_content.Get());
  auto* entry = go ? go->GetComponent<UserIconEntry>() : nullptr;
  if (!entry) throw std::runtime_error("no user icon tile template");
  m_entryList.emplace_back(entry);
  entry->Set(std::move(mstIcon));
  entry->SetCheckMark(false);
  entry->SetNewBadge(false);
  go->SetActive(true);
  return entry;
}

// Adds to the existing list without clearing it; a second run without deleteEntryList in between
// would show the icons twice.
void UserIconDialog::makeList(const std::string& UserIcon) {
  auto* pkg = net::MstManager::Instance().GetMstPackage<net::MstUserIconPackage>();
  if (pkg)
    for (const auto& [key, icon] : pkg->Dictionary()) {
      int owned = 0;
      try {
        owned = foundation::Inventory::Get(icon->id);
      } catch (const std::exception&) {
        // An icon the item master does not know counts as not owned.
      }
      // Icons of the default category pass even with none owned: a count of 0 hides another icon
      // but not these.
      if (owned <= 0 && icon->category != "default") continue;
      UserIconEntry* entry = Add(icon);
      if (icon->id == UserIcon) {
        entry->SetCheckMark(true);
        m_currentEntry = entry;
      }
    }
  // An icon in use that is not listed is replaced by the first tile, so closing at once then
  // returns the first tile's id, not the one passed in.
  if (!m_currentEntry && !m_entryList.empty()) {
    m_currentEntry = m_entryList.front();
    m_currentEntry->SetCheckMark(true);
  }
}

Task<int> UserIconDialog::buttonTask() {
  std::vector<Button*> entries;
  // Dead tiles become null entries instead of being left out, which keeps the index equal to the
  // place in m_entryList.
  for (auto& e : m_entryList) entries.push_back(e ? e->Button() : nullptr);
  auto pick = ChoiceWait::PickEntry(this, m_closeButton.Get(), std::move(entries), &m_cancelTokenSource, "UserIconDialog");
  co_return co_await pick;
}

const foundation::ScriptBinding& UserIconDialog::GetBinding() const {
  using D = UserIconDialog;
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("UserIconDialog")
                                                       .Op("Select", &D::Select, {"UserIcon"})
                                                       .Op("buttonTask", &D::buttonTask)
                                                       .Op("makeList", &D::makeList, {"UserIcon"})
                                                       .Op("deleteEntryList", &D::deleteEntryList);
  return binding;
}

Task<std::string> UserIconDialog::Select(std::string UserIcon) {
  // The dialog may be destroyed while a task is awaited; this handle turns null then, and the loop
  // gives the passed icon back without touching members.
  Handle<UserIconDialog> self = this;
  makeList(UserIcon);
  auto in = InOut()->onInTask();
  co_await in;
  for (;;) {
    if (!self) co_return UserIcon;
    auto wait = buttonTask();
    const int index = co_await wait;
    if (!self) co_return UserIcon;
    if (index < 0) break;
    if (index >= static_cast<int>(m_entryList.size())) continue;
    UserIconEntry* tapped = m_entryList[index].Get();
    if (tapped && tapped != m_currentEntry.Get()) {
      if (auto* current = m_currentEntry.Get()) current->SetCheckMark(false);
      tapped->SetCheckMark(!tapped->CheckMark());
      m_currentEntry = tapped;
    }
  }
  auto out = InOut()->onOutTask(false);
  co_await out;
  // Without any tile nothing was chosen: the icon in use stays.
  std::string result = m_currentEntry && m_currentEntry->Value ? m_currentEntry->Value->id : UserIcon;
  if (self) DialogTemplates::ReleaseTemplate(this);
  co_return result;
}

void UserIconDialog::deleteEntryList() {
  // Both destroy hooks call this; the second run finds an empty list and has nothing left to do.
  for (auto& e : m_entryList) {
    if (!e) continue;
    e->gameObject()->SetActive(false);
    e->Reset();
    Destroy(e->gameObject());
  }
  m_entryList.clear();
  m_currentEntry = nullptr;
}

}  // namespace ui
