/*
 * Builds the card lists of the friends dialog and turns presses into numbers that the dialog's
 * loop passes back. AddItem and AddSpliter append objects made by the template functions and
 * record them in m_items; ClearItem destroys from that list, and ButtonTask and Cards walk it in
 * the same order, so a number from ButtonTask finds its card again in UpdateTask. The search tab
 * reads negative numbers as its own buttons and rebuilds its list from a lookup by id.
 */
#include "ui/friends/FriendListTab.h"

#include <algorithm>
#include <iterator>

#include "boot/BootScreens.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/PlayerRecords.h"
#include "net/NetManager.h"
#include "net/NetUtil.h"
#include "net/masterdata/MstRecords.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/UIUtil.h"
#include "ui/friends/FriendListDialog.h"
#include "ui/friends/FriendProfileDialog.h"

namespace ui {

using namespace engine;

// The account is stored before the player record is read, so AccountData() is current even when
// that record is unreadable; the texts then keep what they had.
void FriendListEntry::Set(const api::SupportAccount& account) {
  m_accountData = account;
  m_playerData = ReadPlayerData(account.player_data());
  if (!m_playerData) return;
  if (m_title) m_title->SetText(m_playerData->title);
  if (m_playerName) m_playerName->SetText(m_playerData->you);
  if (m_favoliteWord) m_favoliteWord->SetText(m_playerData->favoliteWord);
  if (m_lastLogin) m_lastLogin->SetText(ProfileDialogUtil::ConvLastLogin(m_playerData->LastLogin()));
  if (m_levelIcon) m_levelIcon->Set(m_playerData->puzzleLevel);
  auto icon = ProfileDialogUtil::UserIconRecord(m_playerData->userIcon);
  if (!icon) return;
  // Each load is tied to this card: one that ends after the card was reset or destroyed writes nothing.
  m_puppetSprite.Load("ItemIcon/" + icon->id + ".png", m_userIcon.Get(), gameObject());
  m_ribbonSprite.Load("UserRibbon/" + icon->ribbon + ".png", m_titleRibbon.Get(), gameObject());
}

void FriendListEntry::Reset() {
  if (m_levelIcon) m_levelIcon->Reset();
  m_puppetSprite.Reset(m_userIcon.Get());
  m_ribbonSprite.Reset(m_titleRibbon.Get());
}

void FriendListEntry::OnDestroy() {
  m_puppetSprite.Reset(nullptr);
  m_ribbonSprite.Reset(nullptr);
}

void FriendListTab::Awake() { m_currentContainer = nullptr; }

// Cards go two to a row. m_currentContainer holds a half-filled row: the first card makes a row,
// the second fills it and clears the handle, the third starts another. Without a row template the
// content itself serves as the row; it is not recorded in m_items, or ClearItem would destroy it.
void FriendListTab::AddItem(const api::SupportAccount& account) {
  Transform* content = m_content.Get();
  if (!content || !m_listItemTemplate) return;
  GameObject* row = m_currentContainer.Get();
  if (!row) {
    row = m_horizontalTemplate ? m_horizontalTemplate(content) : content->gameObject();
    row->SetActive(true);
    m_currentContainer = row;
    if (row != content->gameObject()) m_items.push_back(row);
  } else {
    m_currentContainer = nullptr;  // the row is full
  }
  FriendListEntry* card = m_listItemTemplate(row->transform());
  card->Set(account);
  card->gameObject()->SetActive(true);
  m_items.push_back(card->gameObject());
  ++m_count;
}

void FriendListTab::AddSpliter(int n) {
  if (n < 0 || n >= static_cast<int>(m_spliterTemplates.size()) || !m_content) return;
  GameObject* header = m_spliterTemplates[static_cast<std::size_t>(n)](m_content.Get());
  header->SetActive(true);
  m_items.push_back(header);
  // Forgets a half-filled row, so the first card after a header starts a new row below it and does
  // not slip in above.
  m_currentContainer = nullptr;
}

void FriendListTab::ClearItem() {
  // The cards are reset first, while they are still alive. The second pass goes backwards, so a
  // card, recorded after its row, is destroyed before that row.
  for (auto& item : m_items)
    if (item)
      if (auto* card = item->GetComponent<FriendListEntry>()) card->Reset();
  for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
    if (*it) Destroy(it->Get());
  m_items.clear();
  m_count = 0;
  m_currentContainer = nullptr;
}

std::vector<FriendListEntry*> FriendListTab::Cards() const {
  std::vector<FriendListEntry*> cards;
  for (auto& item : m_items)
    if (item && !item->IsDestroyed())
      if (auto* card = item->GetComponent<FriendListEntry>()) cards.push_back(card);
  return cards;
}

// Waits for the first press among the tab's own buttons and the cards. `values` runs parallel to
// `waits`, so the position of the finished wait gives the number: with two own buttons and three
// cards the values are -1, -2, 0, 1, 2, and position 3 means card 1. Items without a button get no
// number.
Task<int> FriendListTab::ButtonTask(CancellationToken token) {
  std::vector<Task<void>> waits;
  std::vector<int> values;
  for (std::size_t k = 0; k < m_buttons.size(); ++k) {
    if (!m_buttons[k]) continue;
    waits.push_back(m_buttons[k]->OnClickAsync(token));
    values.push_back(-static_cast<int>(k + 1));
  }
  int j = 0;
  for (auto& item : m_items) {
    if (!item) continue;
    auto* button = item->GetComponent<Button>();
    if (!button) continue;
    waits.push_back(button->OnClickAsync(token));
    values.push_back(j++);
  }
  if (waits.empty()) {
    // With nothing to press, the wait lasts until the token is cancelled. Returning at once would
    // end each wait of the dialog's loop with 0 and keep it spinning.
    auto never = WaitUntil([] { return false; }, token);
    try {
      co_await never;
    } catch (const OperationCanceledException&) {
    }
    co_return 0;
  }
  auto any = UIUtil::WhenAnySucceeded(std::move(waits));
  const int first = co_await any;
  co_return first >= 0 && !token.IsCancellationRequested() ? values[static_cast<std::size_t>(first)] : 0;
}

Task<void> FriendListTab::UpdateTask(int index) {
  Handle<FriendListTab> self = this;
  const std::vector<FriendListEntry*> cards = Cards();
  if (index < 0 || index >= static_cast<int>(cards.size())) co_return;
  // A copy, since the card may be destroyed while the profile is loading or open.
  const api::SupportAccount account = cards[static_cast<std::size_t>(index)]->AccountData();
  Component* parent = ParentComponent.Get();
  Transform* dialogParent = parent ? parent->transform()->parent() : transform()->parent();
  auto load = DialogTemplates::LoadTemplate<FriendProfileDialog>(FriendProfileDialog::kTemplateName, dialogParent);
  FriendProfileDialog* profile = co_await load;
  auto changed = std::make_shared<bool>(false);
  // Ends with the profile, which is released when it closes.
  profile->OnStatusChanged.Subscribe([changed](const Unit&) { *changed = true; })
      .AddTo(profile->gameObject());
  profile->SetAccountData(account);
  auto open = profile->OpenTask();
  co_await open;
  if (!self || !*changed) co_return;
  // The reload destroys and rebuilds this tab's cards, so no pointer from `cards` may be used
  // after it.
  if (auto* dialog = dynamic_cast<FriendListDialog*>(ParentComponent.Get())) {
    auto reload = dialog->MakeTabList();
    co_await reload;
  }
}

namespace {
// The first code point of each run of ten decimal digits (Unicode class Nd) in the planes a keyboard gives.
constexpr char32_t kDigitRuns[] = {0x0030, 0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66,
                                   0x0BE6, 0x0C66, 0x0CE6, 0x0D66, 0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040,
                                   0x1090, 0x17E0, 0x1810, 0x1946, 0x19D0, 0x1A80, 0x1A90, 0x1B50, 0x1BB0,
                                   0x1C40, 0x1C50, 0xA620, 0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0,
                                   0xFF10};
}  // namespace

// Returning 0 rejects the character. A run covers ten code points: the full-width 5 is 0xFF15,
// inside 0xFF10 to 0xFF19, and is returned as typed, not turned into ASCII.
char16_t FriendSearchTab::OnValidateInput(const std::string&, int, char16_t addedChar) {
  for (char32_t start : kDigitRuns)
    if (addedChar >= start && addedChar < start + 10) return addedChar;
  return 0;
}

void FriendSearchTab::Start() {
  if (m_inputField) m_inputField->onValidateInput = &FriendSearchTab::OnValidateInput;
}

// Undoes the numbering of ButtonTask: -1 becomes 0, which is SearchByID. Zero and above are cards
// and go to the base class.
Task<void> FriendSearchTab::UpdateTask(int index) {
  if (index < 0) {
    auto search = searchTask(-index - 1);
    co_await search;
    co_return;
  }
  auto open = FriendListTab::UpdateTask(index);
  co_await open;
}

Task<std::string> FriendSearchTab::inputTask() {
  InputField* field = m_inputField.Get();
  if (!field) co_return std::string();
  auto ended = std::make_shared<bool>(false);
  // Subscribed before the field is activated, so an end of editing cannot slip by. The wait below
  // is also tied to the destruction of this object.
  Subscription onEnd = field->onEndEdit().Subscribe([ended](const std::string&) { *ended = true; });
  field->ActivateInputField();
  auto done = [ended] { return *ended; };
  auto wait = WaitUntil(done, gameObject()->GetCancellationTokenOnDestroy());
  co_await wait;
  co_return m_inputField ? m_inputField->text() : std::string();
}

Task<void> FriendSearchTab::searchTask(int btn) {
  Handle<FriendSearchTab> self = this;
  if (btn != SearchByID) co_return;
  // C++ does not allow co_await inside a catch block, so the exception is carried out of it and
  // shown afterwards.
  std::exception_ptr failure;
  try {
    auto input = inputTask();
    const std::string id = co_await input;
    auto* app = foundation::AppData::Instance();
    // Stays empty when the typed id is the player's own: no lookup is sent, and the message below
    // appears just as for an id without hits.
    std::optional<std::vector<api::SupportAccount>> hits;
    if (!app || id != app->PublicId()) {
      auto search = net::NetManager::Instance()->SearchFriend(id);
      hits = co_await search;
    }
    auto random = net::NetManager::Instance()->SearchFriendRandom();
    const std::vector<api::SupportAccount> suggestions = co_await random;
    if (!self) co_return;
    // The old list goes only now, when the answers are in, so a failed request leaves it as it
    // was.
    ClearItem();
    AddSpliter(0);
    if (hits)
      for (const auto& account : *hits) AddItem(account);
    AddSpliter(1);
    for (const auto& account : suggestions) AddItem(account);
    if (!hits || hits->empty()) {
      auto message = boot::ScreensOrHeadless().OpenTask("friend_invalid_id", {});
      co_await message;
    }
  } catch (const OperationCanceledException&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    auto dialog = net::NetUtil::Instance().NetErrorDialog(failure, false);
    co_await dialog;
  }
}

}  // namespace ui
