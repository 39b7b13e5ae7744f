/*
 * Runs the level's settings window: opening and closing, sound switches, the help page and giving
 * up. IsOpen stands for one control lock, taken by ToggleWindow and given back by Close. The
 * switches read and write the app data when it exists and m_localSwitches otherwise. TryGiveup
 * chooses between the confirmation dialog and leaving at once.
 */
#include "puzzle/flow/SettingsWindow.h"

#include <stdexcept>
#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/services/WebView.h"
#include "foundation/appstate/GameParameter.h"
#include "puzzle/flow/GiveupConfirmationDialog.h"
#include "puzzle/flow/LevelFlow.h"
#include "puzzle/flow/PlayerStock.h"
#include "puzzle/flow/SoundName.h"

namespace puzzle::flow {

void SettingsWindow::ToggleWindow() {
  // Tested before IsButtonInteractable, so an open window can still be closed while the button is
  // off.
  if (IsOpen) {
    FlowContext::PlaySe(SoundName::SystemWindowClose);
    Close();
    return;
  }
  if (!IsButtonInteractable) return;
  IsOpen = true;
  FlowContext::LockControl();
  FlowContext::PlaySe(SoundName::SystemWindowOpen);
}

void SettingsWindow::Close() {
  // Keeps a repeated Close from releasing a lock that this window does not hold.
  if (!IsOpen) return;
  FlowContext::UnlockControl();
  IsOpen = false;
}

void SettingsWindow::OnLevelClear() {
  // Turned off first, so the window cannot be opened again after the Close below.
  IsButtonInteractable = false;
  Close();
}

bool SettingsWindow::IsSwitchOn(SoundGroup group) const {
  if (auto* app = PlayerStock::App()) {
    switch (group) {
      case SoundGroup::BGM: return app->IsBgmVolumeEnable();
      case SoundGroup::SE: return app->IsSeVolumeEnable();
      case SoundGroup::VOICE: return app->IsMimletSeVolumeEnable();
    }
  }
  // The group's enum value is the array index, so a new group needs another element here.
  return m_localSwitches[static_cast<int>(group)];
}

void SettingsWindow::PressSoundSwitch(SoundGroup group) {
  const bool on = !IsSwitchOn(group);
  if (auto* app = PlayerStock::App()) {
    switch (group) {
      case SoundGroup::BGM: app->SetIsBgmVolumeEnable(on); break;
      case SoundGroup::SE: app->SetIsSeVolumeEnable(on); break;
      case SoundGroup::VOICE: app->SetIsMimletSeVolumeEnable(on); break;
    }
  } else {
    m_localSwitches[static_cast<int>(group)] = on;
  }
  if (setVolumeEnable) setVolumeEnable(group, on);
  FlowContext::PlaySe(SoundName::SystemButtonTap);
}

bool SettingsWindow::OpenHelpWindow() {
  auto* params = foundation::GameParameter::Instance();
  if (!params) {
    engine::Log::Error("settings window: no game parameters; the help page is not opened");
    return false;
  }
  std::pair<std::string, std::string> page;
  try {
    // An out_of_range from this lookup is logged and turned into false instead of reaching the
    // caller.
    page = params->GetWebViewInfo("Help");
  } catch (const std::out_of_range& e) {
    engine::Log::Error("settings window: {}", e.what());
    return false;
  }
  auto* view = engine::Engine::HasCurrent() ? engine::Engine::Current().GetService<engine::IWebView>() : nullptr;
  if (!view) {
    engine::Log::Warn("settings window: no web view for the help page");
    return false;
  }
  return view->Show(page.first, page.second);
}

engine::Task<void> SettingsWindow::TryGiveup() {
  if (m_flow.moves.ClearConsumptionMove > 0) {
    co_await m_confirmation.TryOpen();
    co_return;
  }
  // With a return already under way, a further call must not record a second level_quit event.
  if (m_flow.IsReturningToField) co_return;
  int remainNorma = 0;
  // Adds up what the target icons still ask for: icons at 3 and 5 are recorded as 8.
  for (const auto& icon : m_flow.waves.TargetIcons) remainNorma += icon.Number();
  m_flow.ctx.analytics.push_back({"level_quit",
                                  m_flow.ctx.app.PuzzleLevel,
                                  {{"ConsumeMove", std::to_string(m_flow.moves.ClearConsumptionMove)},
                                   {"RemainNormaTotal", std::to_string(remainNorma)}}});
  m_flow.TryReturnToHomeScene();
}

}  // namespace puzzle::flow
