/*
 * Shows another player's account and carries out changes of friendship. A press on either page
 * goes through ChangeOnParent to ChangeStatus, where ChangeFor maps the present status and the
 * button to a target status; the server is asked before anything changes locally. Both buttons are
 * derived from the stored account by updateCtrlButton, so it must run after each write to that
 * account.
 */
#include "ui/friends/FriendProfileDialog.h"

#include <stdexcept>

#include "boot/BootScreens.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "net/NetManager.h"
#include "net/NetUtil.h"

namespace ui {

using namespace engine;

namespace {

struct Change {
  api::FriendStatus status;
  const char* confirmation;  // answered with 1 to go on; null: none
  const char* message;       // after success; null: none
};

// The change a press of control button `index` asks for in `current`; none when nothing changes.
std::optional<Change> ChangeFor(int current, int index) {
  // The index matters only for a received request: 1 accepts, another value refuses. For a friend,
  // either index ends the friendship. A status not listed here yields nothing, and ChangeStatus
  // returns without a request.
  switch (current) {
    case api::NONE: return Change{api::SEND_REQUEST, nullptr, "friend_send_request"};
    case api::FRIEND: return Change{api::NONE, "friend_confirm_unfollow", "friend_unfollowed"};
    case api::SEND_REQUEST: return Change{api::NONE, nullptr, "friend_cancel_request"};
    case api::RECV_REQUEST:
      if (index == 1) return Change{api::FRIEND, nullptr, "friend_accept_request"};
      return Change{api::NONE, "friend_confirm_reject", "friend_reject_request"};
    default: return std::nullopt;
  }
}

class NotASupportAccount : public std::bad_variant_access {
 public:
  const char* what() const noexcept override { return "data is not Api.SupportAccount."; }
};

}  // namespace

const api::SupportAccount& FriendProfileDialog::AccountData() const {
  return std::get<api::SupportAccount>(m_accountData);
}

void FriendProfileDialog::SetAccountData(ProfileRecord data) {
  // Checked before the assignment, so a refused record leaves the former account and buttons as
  // they are.
  if (!std::holds_alternative<api::SupportAccount>(data)) throw NotASupportAccount();
  m_accountData = std::move(data);
  updateCtrlButton();
}

void FriendProfileDialog::updateCtrlButton() {
  const int status = std::holds_alternative<api::SupportAccount>(m_accountData) ? AccountData().friend_status() : 0;
  // A status without a set leaves the buttons unchanged. A set with image1 only, as for a friend,
  // shows the first button and hides the second.
  if (status < 0 || status >= static_cast<int>(m_buttonSet.size())) return;
  const FriendStatusButtonSet& set = m_buttonSet[static_cast<std::size_t>(status)];
  const std::shared_ptr<Sprite>* images[2] = {&set.image1, &set.image2};
  const std::string* texts[2] = {&set.text1, &set.text2};
  for (int i = 0; i < 2; ++i) {
    Button* button = m_ctrlButtons[i].Get();
    if (!button) continue;
    button->gameObject()->SetActive(static_cast<bool>(*images[i]));
    if (auto* image = button->gameObject()->GetComponent<Image>()) image->SetSprite(*images[i]);
    if (m_ctrlTexts[i]) m_ctrlTexts[i]->SetText(*texts[i]);
  }
}

Task<void> FriendProfileDialog::ChangeStatus(int index) {
  Handle<FriendProfileDialog> self = this;
  // A copy, so that the id, name and status in use stay the same across the waits below.
  api::SupportAccount account = AccountData();
  const std::optional<Change> change = ChangeFor(account.friend_status(), index);
  if (!change || change->status == account.friend_status()) co_return;
  const std::vector<std::string> name{account.player_name()};
  if (change->confirmation) {
    auto confirm = boot::ScreensOrHeadless().OpenTask(change->confirmation, name);
    const int answer = co_await confirm;
    if (answer != 1 || !self) co_return;
  }
  std::exception_ptr failure;
  try {
    auto send = net::NetManager::Instance()->SetFriendStatus(account.user_id(), change->status);
    co_await send;
    if (!self) co_return;
    if (change->message) {
      auto message = boot::ScreensOrHeadless().OpenTask(change->message, name);
      co_await message;
      if (!self) co_return;
    }
    // Reached only after the request succeeded. The status is stored first, because
    // updateCtrlButton reads it and subscribers of OnStatusChanged should find the new value in
    // place.
    std::get<api::SupportAccount>(m_accountData).set_friend_status(change->status);
    updateCtrlButton();
    OnStatusChanged.OnNext(Unit{});
  } catch (const OperationCanceledException&) {
    throw;
  } catch (...) {
    // The error dialog has to be awaited, which a catch block does not permit, so the exception is
    // kept for after it.
    failure = std::current_exception();
  }
  if (failure) {
    auto dialog = net::NetUtil::Instance().NetErrorDialog(failure, false);
    co_await dialog;
  }
}

namespace {
// With a parent of another type, or none, the press does nothing.
Task<void> ChangeOnParent(Component* parent, int index) {
  if (auto* dialog = dynamic_cast<FriendProfileDialog*>(parent)) {
    auto change = dialog->ChangeStatus(index);
    co_await change;
  }
}
}  // namespace

Task<void> FriendProfileBasicTab::UpdateTask(int index) { return ChangeOnParent(ParentComponent.Get(), index); }
Task<void> FriendProfileDetailTab::UpdateTask(int index) { return ChangeOnParent(ParentComponent.Get(), index); }

}  // namespace ui
