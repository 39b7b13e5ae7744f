#pragma once
// The DEBUG button of the developer canvas and the debug panel it opens. A click opens the developer tools
// when they are closed and closes them when open: the panel fades in and out with them and the log window
// (any object) is shown and hidden. Show and Hide enable and disable the canvas that holds the button.
//
// The panel lays its children out evenly: in one row when it is wider than high, else in one column, the
// count taken when it was first set up. A panel with no children lays nothing out.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Stream.h"
#include "foundation/core/Singleton.h"

namespace engine {
class Button;
class Canvas;
class CanvasGroup;
class GameObject;
class GridLayoutGroup;
class RectTransform;
}  // namespace engine

namespace services {

class DebugButton : public foundation::SingletonBehaviour<DebugButton> {
 public:
  engine::Subject<engine::Unit> OnOpen;
  engine::Subject<engine::Unit> OnClose;
  // Declared beside them; Show and Hide do not raise them.
  engine::Subject<engine::Unit> OnShow;
  engine::Subject<engine::Unit> OnHide;
  bool isOpen = false;
  engine::Handle<engine::Button> m_button;
  engine::Handle<engine::Canvas> m_parentCanvas;
  engine::Handle<engine::GameObject> m_debugLogManager;  // the log window; may be none

  void Open();
  void Close();
  void Show();
  void Hide();

 protected:
  void AwakeChild() override;
  void OnDestroy() override;

 private:
  engine::Subscription m_click;
  engine::Subscription m_operatorButton;
};

class DebugPanel : public engine::Component {
 public:
  bool IsOpen = false;
  engine::GridLayoutGroup* GridLayout();
  engine::RectTransform* PanelRect();
  void OnOpen();
  void OnClose();
  // Lays the cells out again when the panel's size changed since the last time.
  void UpdateCellSize();
  engine::Vector2 PanelSize() const { return m_panelSize; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Initialize();
  bool initialized = false;
  engine::GridLayoutGroup* m_gridLayout = nullptr;
  engine::RectTransform* m_panelRect = nullptr;
  engine::Vector2 m_panelSize{0, 0};
  int m_childCount = 0;
  engine::CanvasGroup* m_canvasGroup = nullptr;
  engine::Handle<DebugButton> m_button;
  engine::Subscription m_open, m_close;
};

}  // namespace services
