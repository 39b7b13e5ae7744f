/*
 * Fills and switches one tab of the present box. ItemButtonTasks replaces the rows, starts each
 * row's Setup without waiting for its icon and returns the tap waits, while Activate and
 * Inactivate change only the look and the view. The entries passed in are kept, because the box
 * reads them back when everything in the tab is received.
 */
#include "ui/presents/PresentBoxTab.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/ItemIcon.h"

namespace ui {

using namespace engine;

// The type is qualified because inside this class the plain name means this method.
Button* PresentBoxItem::Button() const { return gameObject()->GetComponent<engine::Button>(); }

std::string PresentBoxItem::DateTimeToString(foundation::DateTime value) {
  int y, mo, d, h, mi, s;
  value.ToLocalTime().ToCivil(y, mo, d, h, mi, s);
  // Seconds are cut off, not rounded: 14:05:59 becomes "14:05".
  return fmt::format("{:04}/{:02}/{:02} {:02}:{:02}", y, mo, d, h, mi);
}

Task<void> PresentBoxItem::Setup(net::NetManager::PresentEntry entry) {
  Handle<PresentBoxItem> self = this;
  // Must stay ahead of the co_await: ItemButtonTasks reads m_id right after starting this task,
  // without waiting for it.
  m_id = entry.m_id;
  if (m_titleText) m_titleText->SetText(entry.m_title);
  if (m_timestampText) m_timestampText->SetText(DateTimeToString(entry.m_timestamp));
  if (m_timelimitText) m_timelimitText->SetText("受取期限 " + DateTimeToString(entry.m_timelimit));
  std::shared_ptr<Sprite> sprite;
  try {
    // Tied to this row: a row destroyed meanwhile gets nothing and the load is given back.
    auto icon = ItemIcon::GetItemIcon(entry.m_itemData.master_id(), gameObject());
    sprite = co_await icon;
  } catch (const OperationCanceledException&) {
    co_return;
  }
  if (self && m_iconSprite) m_iconSprite->SetSprite(std::move(sprite));
}

Task<void> PresentBoxItem::GetButtonTask(CancellationToken token) {
  engine::Button* button = Button();
  // A row without a button fails in the same way as a cancelled wait.
  if (!button) throw OperationCanceledException();
  auto click = button->OnClickAsync(token);
  co_await click;
}

Animator* PresentBoxTab::TabAnimator() {
  // Looked up on first use, and again as long as none has been found.
  if (!m_cachedTabAnimator && m_tabButton) m_cachedTabAnimator = m_tabButton->gameObject()->GetComponent<Animator>();
  return m_cachedTabAnimator.Get();
}

void PresentBoxTab::SetActiveLook(bool active) {
  // The front tab's button is disabled, so only the other tab can be chosen.
  if (m_tabButton) m_tabButton->SetInteractable(!active);
  if (Animator* animator = TabAnimator()) animator->SetBool("Active", active);
  if (m_tabView) m_tabView->SetActive(active);
}

void PresentBoxTab::Activate() { SetActiveLook(true); }
void PresentBoxTab::Inactivate() { SetActiveLook(false); }
bool PresentBoxTab::IsActive() const { return m_tabView && m_tabView->activeSelf(); }

std::vector<PresentBoxItem*> PresentBoxTab::Rows() const {
  std::vector<PresentBoxItem*> rows;
  if (Transform* content = m_content.Get())
    for (Transform* child : content->children())
      if (!child->gameObject()->IsDestroyed())
        if (auto* row = child->gameObject()->GetComponent<PresentBoxItem>()) rows.push_back(row);
  return rows;
}

std::vector<PresentBoxTab::RowWait> PresentBoxTab::ItemButtonTasks(Entries entries, CancellationToken token) {
  m_entries = std::move(entries);
  // Both are hidden first; below, either the list or the empty view comes back.
  if (m_emptyView) m_emptyView->SetActive(false);
  if (m_scrollRect) m_scrollRect->gameObject()->SetActive(false);
  std::vector<PresentBoxItem*> rows;
  if (Transform* content = m_content.Get()) {
    for (Transform* child : Transform::ChildList(content->children())) Destroy(child->gameObject());
    for (const auto& entry : m_entries) {
      // Without a row template no rows are made, and the tab looks empty although m_entries is
      // filled.
      if (!m_listItemTemplate) break;
      PresentBoxItem* row = m_listItemTemplate(content);
      row->Setup(entry).Forget();
      row->gameObject()->SetActive(true);
      rows.push_back(row);
    }
  }
  std::vector<RowWait> waits;
  if (!rows.empty()) {
    if (m_scrollRect) {
      m_scrollRect->gameObject()->SetActive(true);
      m_scrollRect->SetVerticalNormalizedPosition(1);
    }
    for (PresentBoxItem* row : rows) waits.push_back({row->m_id, row->GetButtonTask(token)});
  } else if (m_emptyView) {
    m_emptyView->SetActive(true);
  }
  // The badge is on whenever the tab has rows, whether or not they were seen before.
  if (m_newBadge) m_newBadge->SetActive(!rows.empty());
  return waits;
}

}  // namespace ui
