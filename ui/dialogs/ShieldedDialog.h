#pragma once
// The base of every modal dialog. It gives a dialog its transition (InOut), its share of the shield
// (Shield) and an entry among the script targets under its template name. When it first runs it registers,
// calls StartChild and hides itself, whatever state its template left it in; a dialog is then shown with
// InOut()->onIn / onInTask, awaits its close wait and buttons in cycles, and hides with onOutTask.
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace ui {

class InOutHelper;
class ShieldScreen;

class ShieldedDialog : public engine::Component {
 public:
  // The transition on the dialog's own object (one is added when the template has none).
  InOutHelper* InOut();
  // The shield component on the dialog's own object; added when missing (which raises the shield at once
  // on an active object).
  ShieldScreen* Shield();
  // The object-template name the class declares; empty when it declares none (the object's name is used).
  virtual std::string TemplateName() const { return {}; }
  bool HasFirstRun() const { return m_firstRun; }

 protected:
  void Start() override;
  // One-time set-up of a derived dialog, before it hides itself.
  virtual void StartChild() {}

 private:
  engine::Handle<InOutHelper> m_inout;
  engine::Handle<ShieldScreen> m_cachedShieldScreen;
  bool m_firstRun = false;
};

}  // namespace ui
