#pragma once
// The device back key's arbitration and small helpers of the user interface.
//
// Any number of screens may want the back key at once; each registers an owner. Owners sit in layers keyed
// by the sorting order of their canvas (0 without one); the owner of highest priority is the one registered
// last in the highest layer. A press is offered once a frame to that owner only; when it is marked as
// ignoring the key, the press is refused with a short notice instead. OnClickAsync joins this with button
// clicks and is the wait under every dialog's close handling. The state lives in the current engine, made
// by BackKeyInitialize.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Task.h"

namespace engine {
class Button;
class Component;
class GameObject;
}  // namespace engine

namespace ui {

// Who may own the back key: a component, a scene object (both tied to the object's life and placed by
// their canvas) or any other object (layer 0, identity only).
struct BackKeyOwner {
  BackKeyOwner(std::nullptr_t) {}
  BackKeyOwner(const engine::Component* c);
  BackKeyOwner(const engine::GameObject* g);
  BackKeyOwner(const void* p) : key(p) {}
  const void* key = nullptr;
  const engine::Component* component = nullptr;
  const engine::GameObject* gameObject = nullptr;
};

class UIUtil {
 public:
  // The notice shown when a press meets an owner that ignores the key: the master message of
  // BackKeyNoticeKey in the game's text table, or this text when the table has none.
  static constexpr const char* BackKeyNotice = "ここでBackキーは使えません";
  static constexpr const char* BackKeyNoticeKey = "backkey_disabled";
  static std::string BackKeyNoticeText();

  // Makes the layers and ignore set (replacing earlier ones), adds the root owner marked as ignoring, and
  // starts the per-frame check.
  static void BackKeyInitialize();
  static bool IsBackKeyInitialized();
  // Fails (std::logic_error) before BackKeyInitialize.
  static void BackKeyAddOwner(BackKeyOwner owner);
  // Removes one occurrence (from the first layer holding it) and the ignore mark; never fails.
  static void BackKeyRemoveOwner(BackKeyOwner owner);
  static void BackKeyAddIgnore(BackKeyOwner owner);
  static void BackKeyRemoveIgnore(BackKeyOwner owner);
  // True when a press waits and `owner` has the highest priority; the press is then taken.
  static bool BackKeyIsDown(BackKeyOwner owner);
  // The owner of highest priority (its identity), or null.
  static const void* BackKeyTopOwner();
  static const void* BackKeyRootOwner();

  // 0 when the back key was taken for the first button, i when button i - 1 was clicked; a cancellation
  // failure when `token` is cancelled. The first button owns the back key for the whole wait and refuses it
  // (with the notice) until it is active and interactable; `insertDelayTime` accepts nothing for 0.5 s.
  // `acceptClick(i)`, when given, may turn a click of button i - 1 down (the wait then goes on).
  static engine::Task<int> OnClickAsync(engine::CancellationToken token, bool insertDelayTime,
                                        std::vector<engine::Button*> closeButtons,
                                        std::function<bool(int)> acceptClick = {});
  static bool isEnableButton(const engine::Button* button);

  // Stretch of a 16:9 layout along the axis in which the screen is relatively longer; cached on first use.
  static engine::Vector2 PositionMagnification();
  static engine::Vector2 ConvPosition(float x, float y);
  // The stretch for a given screen (what PositionMagnification computes).
  static engine::Vector2 MagnificationFor(int screenWidth, int screenHeight);

  // The index of the first task to finish, or -1 when that one failed or was cancelled; the others run on.
  static engine::Task<int> WhenAnySucceeded(std::vector<engine::Task<void>> tasks);
};

}  // namespace ui
