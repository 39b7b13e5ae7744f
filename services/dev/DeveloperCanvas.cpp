#include "services/dev/DeveloperCanvas.h"

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/services/LocalNotifications.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/core/DateTime.h"
#include "services/dev/DebugButton.h"
#include "services/dev/FramerateIndicator.h"
#include "services/dev/UIConsole.h"
#include "services/dev/WebBrowser.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/operator/UIOperator.h"

namespace services {
namespace {

// The developer canvas's own controls on the operator panel: a date-and-time picker whose submitted time
// lists the notifications due by then in the log (and so in the console), and a button that files a
// user report through the enabler beside it.
class OperatorTools : public engine::Component {
 protected:
  void Awake() override {
    engine::Handle<OperatorTools> self = this;
    ui::UIOperator::OnCompleted(
        [self] {
          if (!self) return;
          {
            ui::UIOperator::VerticalGroup group("Notifications");
            self->m_controls.Add(ui::UIOperator::AddDateTime([](const std::optional<foundation::DateTime>& when) {
              if (when) ListDue(*when);
            }));
          }
          ui::UIOperator::VerticalGroup group("System");
          self->m_controls.Add(ui::UIOperator::AddButton("ユーザーレポート", [self] {
            if (auto* enabler = self ? self->GetComponent<UserReportingEnabler>() : nullptr) enabler->OnClickButton();
          }));
        },
        this);
  }
  void OnDestroy() override { m_controls.Dispose(); }

 private:
  static void ListDue(foundation::DateTime when) {
    auto* schedule = engine::Engine::Current().GetService<engine::FileLocalNotifications>();
    if (!schedule) {
      engine::Log::Info("notifications: no schedule");
      return;
    }
    // Fire times are local "yyyy-MM-ddTHH:mm:ss" texts, which order as the times do.
    const std::string by = when.ToLocalTime().ToString().substr(0, 19);
    int due = 0;
    for (const auto& n : schedule->Pending())
      if (n.request.fireTime <= by) {
        ++due;
        engine::Log::Info("notification {} at {}: {}", n.id, n.request.fireTime, n.request.title);
      }
    engine::Log::Info("notifications due by {}: {} of {}", by, due, schedule->Pending().size());
  }
  engine::CompositeDisposable m_controls;
};

}  // namespace

engine::GameObject* CreateDeveloperCanvas() {
  using namespace ui::DialogBuilder;
  auto* go = engine::GameObject::Create<engine::RectTransform>("DevCanvas");
  engine::DontDestroyOnLoad(go);
  go->AddComponent<engine::Canvas>()->SetSortingOrder(1000);
  go->AddComponent<engine::CanvasScaler>()->referenceResolution = {1280, 720};
  auto* root = static_cast<engine::RectTransform*>(go->transform());

  auto* panel = NewRect("DebugPanel", root, {0, 0}, {1, 1}, {0, -20}, {-40, -120});
  AddPanel(panel, engine::Color(0.05f, 0.06f, 0.08f, 0.85f));
  panel->gameObject()->AddComponent<engine::CanvasGroup>();
  panel->gameObject()->AddComponent<engine::GridLayoutGroup>();
  auto* consoleRect = NewRect("Console", panel, {0, 0}, {1, 1});
  auto* content = NewRect("Content", consoleRect, {0, 0}, {1, 1}, {}, {-16, -16});
  auto* console = consoleRect->gameObject()->AddComponent<UIConsole>();
  console->m_content = content;
  console->m_maxEntries = 20;
  // The operator panel beside the console: the developer controls that code adds at run time.
  ui::RegisterOperatorTemplate();
  engine::Engine::Current().Instantiate("UI/UIOperator", panel);
  panel->gameObject()->AddComponent<DebugPanel>();

  auto* fps = NewRect("FramerateIndicator", root, {0, 1}, {0, 1}, {100, -20}, {200, 40});
  auto* indicator = fps->gameObject()->AddComponent<FramerateIndicator>();
  indicator->m_positionAndSize = {4, 4, 64, 16};
  indicator->m_colorSettings = {{55, engine::Color(0.3f, 0.85f, 0.35f, 1)},
                                {25, engine::Color(0.95f, 0.8f, 0.2f, 1)},
                                {0, engine::Color(0.9f, 0.25f, 0.2f, 1)}};
  auto* memory = NewRect("UsedMemory", root, {0, 1}, {0, 1}, {330, -12}, {260, 24});
  auto* view = memory->gameObject()->AddComponent<UIViewUsedMemory>();
  view->memoryText = AddText(memory, "", 16, engine::TextAnchor::MiddleLeft);

  // A user report: the recent log, written to the data folder; the notice shows while it is made.
  auto* reporting = NewRect("UserReporting", root, {0.5f, 1}, {0.5f, 1}, {0, -40}, {420, 40});
  AddPanel(reporting, engine::Color(0.1f, 0.3f, 0.2f, 0.9f));
  AddText(reporting, "レポートを作成しています…", 18);
  reporting->gameObject()->SetActive(false);
  auto* enabler = panel->gameObject()->AddComponent<UserReportingEnabler>();
  enabler->m_userReportingRoot = reporting->gameObject();
  enabler->m_userReportingScript = std::make_shared<FileUserReportingForm>(engine::Files::DataFolder());
  panel->gameObject()->AddComponent<OperatorTools>();

  // The DEBUG button hides its own canvas only: the frame rate and the memory stay.
  auto* buttonCanvas = engine::GameObject::Create<engine::RectTransform>("DebugButtonCanvas");
  engine::DontDestroyOnLoad(buttonCanvas);
  buttonCanvas->AddComponent<engine::Canvas>()->SetSortingOrder(1001);
  buttonCanvas->AddComponent<engine::CanvasScaler>()->referenceResolution = {1280, 720};
  auto* button = AddButton(static_cast<engine::RectTransform*>(buttonCanvas->transform()), "DEBUG", "DEBUG", {120, 44},
                           engine::Color(0.45f, 0.2f, 0.5f, 1));
  auto* buttonRect = static_cast<engine::RectTransform*>(button->transform());
  buttonRect->SetAnchors({1, 1}, {1, 1});
  buttonRect->SetAnchoredPosition({-70, -32});
  button->gameObject()->AddComponent<DebugButton>();
  return go;
}

}  // namespace services
