/*
 * Carries one opening of the map from the script's call to its answer. OpenTask shows the dialog,
 * lets buttonTask race the buttons, asks the host for a change of field, then hides and releases
 * the map. The host is looked up once at the start and held by handle, so it may be missing or
 * gone later and is tested before use.
 */
#include "ui/script/FieldMap.h"

#include "boot/DynamicPrefabManager.h"
#include "engine/Cancellation.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/appstate/Services.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/dialogs/UIUtil.h"

namespace ui {

using namespace engine;

void FieldMap::StartChild() {
  for (const auto& entry : foundation::ScriptRegistry::Get().Targets())
    if (entry.target.As<IFieldMapHost>()) {
      m_mainMenu = entry.target.Component();
      break;
    }
}

IFieldMapHost* FieldMap::MainMenu() const { return dynamic_cast<IFieldMapHost*>(m_mainMenu.Get()); }

const foundation::ScriptBinding& FieldMap::GetBinding() const {
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("FieldMap").Op("Show", &FieldMap::Show).Op("OnOpenTrigger", &FieldMap::OnOpenTrigger);
  return binding;
}

void FieldMap::OnOpenTrigger() {
  if (auto* bridge = foundation::FindService<foundation::IScriptBridge>()) bridge->Send("onTrigger(\"FieldMap\")");
}

Task<int> FieldMap::Show() { co_return co_await OpenTask(); }

Task<int> FieldMap::buttonTask() {
  Handle<FieldMap> self = this;
  CancellationTokenSource source;
  const CancellationToken token = source.Token();
  std::vector<Task<void>> waits;
  waits.push_back(Shield()->OnCloseClickAsync(m_closeButton.Get(), token));
  if (auto* room = m_roomButton.Get()) waits.push_back(room->OnClickAsync(token));
  for (auto& b : m_areaButtons)
    if (b) waits.push_back(b->OnClickAsync(token));
  // The result counts in the order of pushing: with every button set, 0 is the close button, 1 the
  // room and 2 the first area, which becomes answer 1 below.
  const int first = co_await WhenAny(std::move(waits));
  // Read before source.Cancel, which sets this same token and would make a real tap look
  // cancelled.
  const bool cancelled = token.IsCancellationRequested();
  source.Cancel();
  if (!self || cancelled) throw OperationCanceledException();
  // Positions past the room button are the area buttons in order.
  const int result = first - 1;
  if (result >= 0)
    if (auto* sound = DialogSound::Get()) sound->PlaySE_Maru();
  co_return result;
}

Task<int> FieldMap::OpenTask() {
  Handle<FieldMap> self = this;
  const auto shownField = [this] { IFieldMapHost* h = MainMenu(); return h ? h->FieldName() : std::string(); };
  // The room button is dead while the room is shown; without a host the name is empty and the
  // button stays usable.
  if (auto* room = m_roomButton.Get()) room->SetInteractable(shownField() != RoomField);
  co_await InOut()->onInTask();
  if (!self) throw OperationCanceledException();
  const int index = co_await buttonTask();
  // An area asks for the outdoor field only from the room. Tapped outdoors, it changes no field
  // and the script just gets its index.
  if (IFieldMapHost* host = MainMenu()) {
    if (index == 0) host->ChangeFieldRequest(RoomField);
    else if (index > 0 && shownField() == RoomField) host->ChangeFieldRequest(OutdoorField);
  }
  co_await InOut()->onOutTask(false);
  if (!self) co_return index;
  if (auto* manager = boot::DynamicPrefabManager::TryInstance()) co_await manager->ReleasePrefab(this);
  else DialogTemplates::ReleaseTemplate(this);
  co_return index;
}

}  // namespace ui
