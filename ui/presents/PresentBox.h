#pragma once
// The present box of the home field: the server's presents in two tabs (hearts, and everything else), a
// detail view of one present and a result view of what was received. Receiving sends one user update that
// opens the chosen presents and carries the new item totals, and adds the items with the source
// "PresentBox" once the server has accepted it. "Heart_Plus1" presents are never received beyond the heart
// limit: those with the earliest time limits stay in the box and "box_over" is shown.
//
// The main menu loads the template "PresentBox" and calls OnOpenTrigger; the scripts answer with Show.
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"
#include "net/NetManager.h"
#include "ui/dialogs/ShieldedDialog.h"

namespace engine {
class Button;
class GameObject;
class ScrollRect;
class Text;
}  // namespace engine

namespace ui {

class PresentBoxItem;
class PresentBoxTab;

class PresentBox : public ShieldedDialog, public foundation::IScriptTarget {
 public:
  using Entry = net::NetManager::PresentEntry;
  enum class ButtonCategory { None = 0, Close = 1, Tab = 2, Item = 3, Receive = 4 };
  static constexpr const char* kTemplateName = "PresentBox";
  static constexpr const char* kHeartGift = "Heart_Plus1";

  engine::Handle<engine::Button> m_closeButton;
  engine::Handle<engine::Text> m_numbersText;
  engine::Handle<engine::GameObject> m_listView;
  engine::Handle<PresentBoxTab> m_itemTab;
  engine::Handle<PresentBoxTab> m_heartTab;
  engine::Handle<engine::Button> m_receiveAllButton;
  engine::Handle<engine::GameObject> m_detailView;
  engine::Handle<PresentBoxItem> m_detailItem;
  engine::Handle<engine::ScrollRect> m_detailScrollRect;
  engine::Handle<engine::Text> m_detailDescriptionText;
  engine::Handle<engine::Text> m_detailItemText;
  engine::Handle<engine::Button> m_receiveButton;
  engine::Handle<engine::GameObject> m_resultView;
  engine::Handle<engine::Text> m_resultText;
  engine::Handle<engine::Button> m_resultAcceptButton;
  int m_activeTabIndex = -1;
  std::vector<Entry> m_presentEntries;
  bool m_entryIsDirty = true;

  std::string TemplateName() const override { return kTemplateName; }
  void OnOpenTrigger();
  engine::Task<void> Show();
  engine::Task<void> OpenTask();
  engine::Task<bool> ListViewTask();
  const std::vector<Entry>& GetCurrentEntries() const;
  engine::Task<void> DetailViewTask(Entry entry);
  engine::Task<void> SetupDetailTask(Entry entry);
  engine::Task<void> ReceiveTask(std::vector<Entry> entries);
  engine::Task<void> ResultViewTask(std::vector<Entry> entries, bool isExceeds);

  // A present whose item is a heart (its type ITEM and its item's category "Heart" or "HeartInvincible").
  static bool IsHeartPresent(const Entry& entry);
  // What receiving `entries` takes: ordered by time limit (stable), less the heart gifts over the limit
  // (those with the earliest limits). `excess` is how many stay behind.
  static std::vector<Entry> ReceivableEntries(std::vector<Entry> entries, int heartCount, int heartCountMax,
                                              int& excess);
  // The result view's text of the received entries.
  static std::string ResultText(const std::vector<Entry>& entries);

  const foundation::ScriptBinding& GetBinding() const override;

 private:
  void tabSwitcher(int heartCount, int itemCount);
};

}  // namespace ui
