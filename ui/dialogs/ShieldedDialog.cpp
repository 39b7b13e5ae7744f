#include "ui/dialogs/ShieldedDialog.h"

#include "engine/GameObject.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/ScriptTargets.h"
#include "ui/dialogs/ShieldScreen.h"

namespace ui {

InOutHelper* ShieldedDialog::InOut() {
  if (!m_inout) m_inout = gameObject()->GetOrAddComponent<InOutHelper>();
  return m_inout.Get();
}

ShieldScreen* ShieldedDialog::Shield() {
  if (!m_cachedShieldScreen) m_cachedShieldScreen = gameObject()->GetOrAddComponent<ShieldScreen>();
  return m_cachedShieldScreen.Get();
}

void ShieldedDialog::Start() {
  const std::string declared = TemplateName();
  ScriptTargets::AddTarget(this, declared.empty() ? gameObject()->name() : declared);
  StartChild();
  m_firstRun = true;
  gameObject()->SetActive(false);
}

}  // namespace ui
