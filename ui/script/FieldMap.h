#pragma once
// The map of the home field: a shielded dialog with a button for the player's room, area buttons and a
// close button. It moves the player between the room ("Room") and the outdoor field ("Field") and hands
// the chosen button to the story script: -1 closed, 0 the room, k + 1 area button k. The main menu loads
// its template on demand and calls OnOpenTrigger; the script then calls Show on the target "FieldMap".
// Each opening ends by releasing the map's own template instance.
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"
#include "ui/dialogs/ShieldedDialog.h"

namespace engine {
class Button;
}

namespace ui {

// What the map needs of the home field: the field now shown and a request to change it (the change runs
// after the call returns). The field's main menu serves it and is found among the script targets.
class IFieldMapHost {
 public:
  virtual ~IFieldMapHost() = default;
  virtual std::string FieldName() const = 0;
  virtual void ChangeFieldRequest(const std::string& fieldName) = 0;
};

class FieldMap : public ShieldedDialog, public foundation::IScriptTarget {
 public:
  static constexpr const char* PrefabName = "FieldMap";
  static constexpr const char* RoomField = "Room";
  static constexpr const char* OutdoorField = "Field";

  std::vector<engine::Handle<engine::Button>> m_areaButtons;
  engine::Handle<engine::Button> m_roomButton;
  engine::Handle<engine::Button> m_closeButton;

  std::string TemplateName() const override { return PrefabName; }
  // Tells the scripts the map is being opened ("onTrigger(\"FieldMap\")").
  void OnOpenTrigger();
  // The scripts' routine: OpenTask, then its index.
  engine::Task<int> Show();
  // One opening, from showing to release. A failure leaves the instance unreleased.
  engine::Task<int> OpenTask();
  engine::Task<int> buttonTask();

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void StartChild() override;

 private:
  engine::Handle<engine::Component> m_mainMenu;
  IFieldMapHost* MainMenu() const;
};

}  // namespace ui
