/*
 * Links clicks on the DEBUG button to the debug panel through the button's OnOpen and OnClose
 * streams. The button owns the open state and raises a stream on each change; the panel subscribes
 * in its Start and answers by switching its canvas group, so its object stays active while
 * invisible. The panel's per-frame update fits its grid cells again when its own size has changed.
 */
#include "services/dev/DebugButton.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "ui/operator/UIOperator.h"

namespace services {

void DebugButton::AwakeChild() {
  m_parentCanvas = GetComponentInParent<engine::Canvas>();
  m_button = GetComponent<engine::Button>();
  if (auto* button = m_button.Get())
    m_click = button->onClick().Subscribe([this](const engine::Unit&) {
      if (isOpen) Close();
      else Open();
    });
  Show();
  // One control on the operator panel hides the tools and this button for as long as it lives.
  engine::Handle<DebugButton> self = this;
  // The callbacks hold a handle instead of this and check it, since the button may be gone by the
  // time they run.
  ui::UIOperator::OnCompleted(
      [self] {
        auto* button = self.Get();
        if (!button) return;
        ui::UIOperator::VerticalGroup group("System");
        ui::UIOperator::HorizontalGroup row("");
        button->m_operatorButton = ui::UIOperator::AddButton("DEBUG ボタンを非表示", [self] {
          if (auto* b = self.Get()) {
            // Closing comes first: Hide disables only the button's canvas and would leave an open
            // panel without the button that closes it.
            b->Close();
            b->Hide();
          }
        });
      },
      this);
}

void DebugButton::OnDestroy() {
  m_click.Dispose();
  m_operatorButton.Dispose();
  SingletonBehaviour<DebugButton>::OnDestroy();
}

void DebugButton::Open() {
  if (isOpen) return;
  // Set before the event, so a subscriber that reads isOpen sees the new state.
  isOpen = true;
  OnOpen.OnNext(engine::Unit{});
  if (auto* window = m_debugLogManager.Get()) window->SetActive(true);
}

void DebugButton::Close() {
  if (!isOpen) return;
  isOpen = false;
  OnClose.OnNext(engine::Unit{});
  if (auto* window = m_debugLogManager.Get()) window->SetActive(false);
}

void DebugButton::Show() {
  if (auto* canvas = m_parentCanvas.Get()) canvas->SetEnabled(true);
}

void DebugButton::Hide() {
  if (auto* canvas = m_parentCanvas.Get()) canvas->SetEnabled(false);
}

// Runs once, from Start or from whichever getter is called earlier. The zero panel size makes the
// first real size count as a change.
void DebugPanel::Initialize() {
  if (initialized) return;
  initialized = true;
  m_gridLayout = GetComponent<engine::GridLayoutGroup>();
  m_panelRect = dynamic_cast<engine::RectTransform*>(transform());
  m_canvasGroup = GetComponent<engine::CanvasGroup>();
  m_panelSize = {0, 0};
  m_childCount = transform()->childCount();
  IsOpen = false;
}

engine::GridLayoutGroup* DebugPanel::GridLayout() {
  Initialize();
  return m_gridLayout;
}

engine::RectTransform* DebugPanel::PanelRect() {
  Initialize();
  return m_panelRect;
}

void DebugPanel::Start() {
  Initialize();
  if (auto* button = DebugButton::Instance()) {
    m_button = button;
    m_open = button->OnOpen.AsObservable().Subscribe([this](const engine::Unit&) { OnOpen(); });
    m_close = button->OnClose.AsObservable().Subscribe([this](const engine::Unit&) { OnClose(); });
  }
  // Starts the panel hidden, also when there is no button to subscribe to.
  OnClose();
}

void DebugPanel::OnDestroy() {
  if (m_button) {
    m_open.Dispose();
    m_close.Dispose();
  }
}

void DebugPanel::OnOpen() {
  if (auto* group = m_canvasGroup) {
    group->SetInteractable(true);
    group->SetBlocksRaycasts(true);
    group->SetAlpha(1);
  }
  IsOpen = true;
}

void DebugPanel::OnClose() {
  if (auto* group = m_canvasGroup) {
    group->SetInteractable(false);
    // Lets clicks pass through the invisible panel to what lies behind it.
    group->SetBlocksRaycasts(false);
    group->SetAlpha(0);
  }
  IsOpen = false;
}

void DebugPanel::Update() {
  if (GridLayout()) UpdateCellSize();
}

void DebugPanel::UpdateCellSize() {
  auto* rect = PanelRect();
  auto* grid = GridLayout();
  if (!rect || !grid) return;
  const engine::Vector2 size = rect->size();
  if (size.x == m_panelSize.x && size.y == m_panelSize.y) return;
  m_panelSize = size;
  const int n = m_childCount;
  if (n <= 0) return;  // nothing to lay out
  const engine::Vector2 s = grid->spacing;
  const float count = static_cast<float>(n);
  // The cells and the gaps between them fill the long side: a 590 by 400 panel with 3 children and
  // a spacing of 10 gets cells (590 + 10) / 3 - 10 = 190 wide, and 3 * 190 + 2 * 10 = 590. A
  // square panel takes the column branch.
  if (size.x > size.y) grid->cellSize = {(size.x + s.x) / count - s.x, size.y};
  else grid->cellSize = {size.x, (size.y + s.y) / count - s.y};
}

}  // namespace services
