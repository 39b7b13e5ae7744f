#pragma once
// Touches, the mouse pointer and keys as the game reads them during a frame. Every source feeds it through
// the same injection calls: the window backend from its events, tests and the headless runner by hand.
// Injected events queue up and take effect at the start of the next frame, in order, so a press and a
// release injected between two frames are both seen (the event list keeps their order for the UI).
#include <memory>
#include <string>
#include <vector>

#include "engine/Disposable.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

class Component;
class Engine;

enum class KeyCode {
  None, Escape, Return, Backspace, Delete, Tab, Space, LeftArrow, RightArrow, UpArrow, DownArrow, Home, End,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6,
  Alpha7, Alpha8, Alpha9, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  LeftShift, RightShift, LeftControl, RightControl, Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

// One pointer event of the frame, in the order it happened. Mouse buttons use pointer id -1 - button;
// touches their finger id.
struct PointerEvent {
  enum class Kind { Down, Move, Up } kind = Kind::Move;
  int pointerId = -1;
  Vector2 position;
};

class Input {
 public:
  ~Input();

  // Touches on the screen this frame (ended ones are reported for the frame they ended in).
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();

  // Button 0 is the main (left) button.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mousePosition();
  // How far the wheel turned this frame (y positive away from the user, x positive to the right).
  static Vector2 mouseScrollDelta();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // The device back key arrives as Escape.
  static bool GetBackKeyDown() { return GetKeyDown(KeyCode::Escape); }
  // Text typed this frame (UTF-8).
  static const std::string& inputString();
  // Pointer events of this frame, in order.
  static const std::vector<PointerEvent>& pointerEvents();

  // Injection: takes effect at the start of the next frame.
  static void InjectMouseMove(Vector2 position);
  static void InjectMouseButton(int button, bool down, Vector2 position);
  static void InjectMouseWheel(Vector2 delta);
  static void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
  static void InjectKey(KeyCode key, bool down);
  static void InjectText(const std::string& utf8);
  // Drops queued events and every held key, button and touch.
  static void Reset();
  // A reader resting while nothing comes in: it is woken, once, at the start of the next frame that brings
  // events, before anything reads them.
  static void WakeOnEvents(Component& reader);

 private:
  struct Queued {
    enum class Kind { MouseMove, MouseButton, MouseWheel, Touch, Key, Text } kind;
    int code = 0;  // button, finger or key
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    std::string text;
  };
  static Input& State();
  [[gnu::noinline]] static Input& Find(Engine& e);  // the engine's input, made on first use
  void BeginFrame();
  void WakeReaders();

  Subscription hook_;
  std::vector<Queued> queue_;
  std::vector<Touch> touches_;
  std::vector<PointerEvent> events_;
  bool mouseHeld_[3] = {false, false, false};
  bool mouseDown_[3] = {false, false, false};
  bool mouseUp_[3] = {false, false, false};
  Vector2 mouse_;
  Vector2 scroll_;
  std::vector<char> keyHeld_ = std::vector<char>(static_cast<int>(KeyCode::Count), 0);
  std::vector<char> keyDown_ = std::vector<char>(static_cast<int>(KeyCode::Count), 0);
  std::vector<char> keyUp_ = std::vector<char>(static_cast<int>(KeyCode::Count), 0);
  std::string text_;
  struct Reader {
    std::shared_ptr<LifeToken> life;
    Component* component;
  };
  std::vector<Reader> wakeOnEvents_;
  // The last frame began with nothing queued and no touch: every per-frame record is already clear.
  bool idle_ = false;
};

}  // namespace engine
