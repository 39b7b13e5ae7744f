#pragma once
// The one full-screen blocking layer shared by every open dialog, and each dialog's side of it.
//
// One ShieldScreen sits on each dialog's object; its enable and disable (which follow the dialog's
// activation) raise and lower the shared shield. The shield sits directly beneath the top owner: it fades in
// when the first dialog opens, moves under the next one when dialogs stack, moves back when the top one
// closes and fades out when the last one closes. It is instantiated from the object template
// "UI/ShieldScreen" on a later frame (raises and lowers asked meanwhile run, in order, once it is there) and
// released when the last object carrying a ShieldScreen is destroyed. The shared state lives in the
// current engine, so every test starts without a shield.
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "engine/assets/AsyncOperationHandle.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace ui {

class ShieldScreen : public engine::Component {
 public:
  static constexpr const char* TemplateAddress = "UI/ShieldScreen";
  static constexpr const char* SystemCanvasName = "SystemCanvas";
  static constexpr double FirstInputDelaySeconds = 0.5;

  // Set by the dialog's template: a tap on the shield does not close this dialog.
  bool m_disableSheldButton = false;

  // Completes when the user closes the dialog: its close button, a tap on the shield (unless switched off,
  // and only while this dialog is the top owner) or the back key while the close button has the back key's
  // highest priority. A cancellation failure when `token` is cancelled. The first wait after each enable
  // accepts nothing for its first 0.5 s.
  engine::Task<void> OnCloseClickAsync(engine::Button* closeButton, engine::CancellationToken token);

  using LoadHandle = engine::AsyncOperationHandle<engine::Handle<engine::GameObject>>;
  // The shield's instantiation; starts one when none is pending.
  static LoadHandle ShieldLoadOperation();
  static engine::GameObject* systemCanvas();
  // The shield instance, or null.
  static engine::GameObject* shieldObject();
  // The owner stack, bottom first (the last is the top owner).
  static std::vector<engine::GameObject*> ShieldOwners();
  static engine::GameObject* TopOwner();
  bool insertFirstDelay() const { return m_insertFirstDelay; }

  static void shieldOn(engine::GameObject* owner);
  // Lowers for `owner` (identity only: the owner may be gone).
  static void shieldOff(const engine::GameObject* owner);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool m_insertFirstDelay = false;
};

}  // namespace ui
