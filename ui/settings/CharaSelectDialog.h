#pragma once
// The choice of the support character for the next level: one button per puppet kind, of which only the
// characters the player has (AppData.Actors, by exact name) react, and a close button. The caller stores
// the choice.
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

class CharaSelectDialog : public ShieldedDialog, public foundation::IScriptTarget {
 public:
  static constexpr const char* kTemplateName = "CharaSelectDialog";
  // The names of the puppet kinds, by value.
  static constexpr const char* kKindNames[] = {"Nuvo", "Mervo", "Tavi", "Obrin", "Helko", "Dace", "Wistel"};

  std::vector<engine::Handle<engine::Button>> m_chooseButton;
  engine::Handle<engine::Button> m_closeButton;

  std::string TemplateName() const override { return kTemplateName; }
  // The chosen kind, or -1 when closed.
  engine::Task<int> OpenTask();
  engine::Task<int> buttonTask();
  void Close();
  // OpenTask, buttonTask and Close.
  const foundation::ScriptBinding& GetBinding() const override;
  // The kind of an exact name, or -1.
  static int KindOf(const std::string& name);
};

}  // namespace ui
