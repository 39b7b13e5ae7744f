#pragma once
// A tab of the friends dialog: a scrolling list of player cards two to a row, with header blocks between
// groups. It turns a tap on a card or on one of its own buttons into a number for the dialog's loop, and
// opens the tapped player's profile, asking the dialog to reload every list when the friendship changed
// there. The search tab looks a player up by public id; the request tab lists sent and received requests.
//
// Only cards carry a button among the objects a tab makes, so the j-th buttoned item is the j-th card.
#include <functional>
#include <string>
#include <vector>

#include "ui/friends/ProfileDialog.h"

namespace engine {
class InputField;
class ScrollRect;
class Transform;
}  // namespace engine

namespace ui {

class FriendListEntry : public engine::Component {
 public:
  engine::Handle<engine::Text> m_title;
  engine::Handle<engine::Text> m_playerName;
  engine::Handle<engine::Text> m_favoliteWord;
  engine::Handle<engine::Text> m_lastLogin;
  engine::Handle<engine::Image> m_titleRibbon;
  engine::Handle<engine::Image> m_userIcon;
  engine::Handle<ProfileLevelIcon> m_levelIcon;

  const api::SupportAccount& AccountData() const { return m_accountData; }
  const std::shared_ptr<foundation::PlayerData>& PlayerData() const { return m_playerData; }
  void Set(const api::SupportAccount& account);
  void Reset();
  bool HoldsSprites() const { return m_puppetSprite.IsHeld() || m_ribbonSprite.IsHeld(); }

 protected:
  void OnDestroy() override;

 private:
  HeldSprite m_puppetSprite;
  HeldSprite m_ribbonSprite;
  api::SupportAccount m_accountData;
  std::shared_ptr<foundation::PlayerData> m_playerData;
};

class FriendListTab : public ProfileDialogTab {
 public:
  engine::Handle<engine::ScrollRect> m_scrollRect;
  engine::Handle<engine::Transform> m_content;
  // The row (two cards side by side), the card and the header blocks, each made under the given parent.
  std::function<engine::GameObject*(engine::Transform*)> m_horizontalTemplate;
  std::function<FriendListEntry*(engine::Transform*)> m_listItemTemplate;
  std::vector<std::function<engine::GameObject*(engine::Transform*)>> m_spliterTemplates;
  std::vector<engine::Handle<engine::Button>> m_buttons;

  int Count() const { return m_count; }
  void AddItem(const api::SupportAccount& account);
  void AddSpliter(int n);
  void ClearItem();
  // -k for the k-th own button (from 1), j for the j-th card (from 0); 0 when the wait failed or was cancelled.
  engine::Task<int> ButtonTask(engine::CancellationToken token) override;
  // Opens the card's profile and reloads the dialog's lists after a change there.
  engine::Task<void> UpdateTask(int index) override;
  std::vector<FriendListEntry*> Cards() const;
  const std::vector<engine::Handle<engine::GameObject>>& Items() const { return m_items; }

 protected:
  void Awake() override;

 private:
  std::vector<engine::Handle<engine::GameObject>> m_items;
  engine::Handle<engine::GameObject> m_currentContainer;
  int m_count = 0;
};

class FriendSearchTab : public FriendListTab {
 public:
  enum SearchTabButton { SearchByID = 0, SearchByQR = 1 };

  engine::Handle<engine::InputField> m_inputField;

  // Takes decimal digits only (full-width ones too).
  static char16_t OnValidateInput(const std::string& text, int charIndex, char16_t addedChar);
  engine::Task<void> UpdateTask(int index) override;
  engine::Task<void> searchTask(int btn);
  // Focuses the field and yields its text once the editing ends.
  engine::Task<std::string> inputTask();

 protected:
  void Start() override;
};

class FriendRequestTab : public FriendListTab {
 public:
  engine::Task<void> UpdateTask(int index) override { return FriendListTab::UpdateTask(index); }
};

}  // namespace ui
