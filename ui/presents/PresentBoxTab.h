#pragma once
// One tab of the present box (hearts, or everything else) and its rows. The tab rebuilds its rows for each
// list view and hands the box one wait per row, completed when that row is tapped; the same row component
// sits at the top of the detail view. A row shows its texts at once and its icon when that has loaded; an
// icon that arrives after the row was destroyed is released and written nowhere.
#include <functional>
#include <string>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/DateTime.h"
#include "net/NetManager.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine

namespace ui {

class PresentBoxItem : public engine::Component {
 public:
  engine::Handle<engine::Image> m_iconSprite;
  engine::Handle<engine::Text> m_titleText;
  engine::Handle<engine::Text> m_timestampText;
  engine::Handle<engine::Text> m_timelimitText;
  int m_id = 0;

  engine::Button* Button() const;
  engine::Task<void> Setup(net::NetManager::PresentEntry entry);
  // Completes when the row is tapped; a cancellation failure when `token` is cancelled.
  engine::Task<void> GetButtonTask(engine::CancellationToken token);
  // Local time, "yyyy/MM/dd HH:mm".
  static std::string DateTimeToString(foundation::DateTime value);
};

class PresentBoxTab : public engine::Component {
 public:
  using Entries = std::vector<net::NetManager::PresentEntry>;
  struct RowWait {
    int presentId = 0;
    engine::Task<void> wait;
  };

  engine::Handle<engine::Button> m_tabButton;
  engine::Handle<engine::GameObject> m_newBadge;
  engine::Handle<engine::GameObject> m_tabView;
  engine::Handle<engine::GameObject> m_emptyView;
  engine::Handle<engine::ScrollRect> m_scrollRect;
  engine::Handle<engine::Transform> m_content;
  // Makes one row under the list's content.
  std::function<PresentBoxItem*(engine::Transform* content)> m_listItemTemplate;

  const Entries& GetEntries() const { return m_entries; }
  engine::Button* TabButton() const { return m_tabButton.Get(); }
  engine::Animator* TabAnimator();
  void Activate();
  void Inactivate();
  bool IsActive() const;
  // Rebuilds the rows, one per entry in order, and gives one tap wait per row (none when empty).
  std::vector<RowWait> ItemButtonTasks(Entries entries, engine::CancellationToken token);
  // The rows now shown, in order.
  std::vector<PresentBoxItem*> Rows() const;

 private:
  void SetActiveLook(bool active);
  Entries m_entries;
  engine::Handle<engine::Animator> m_cachedTabAnimator;
};

}  // namespace ui
