/*
 * Collects injected input events and turns them into the state that the game reads during a frame.
 * The Inject calls append to queue_, and BeginFrame, hooked into the EarlyUpdate phase, clears the
 * records of the last frame, applies the queue in order and then wakes resting readers. The
 * getters read what BeginFrame left behind. Static calls reach their data through State, which
 * picks the current engine's Input and has Find make it when missing.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <memory>

#include "engine/Component.h"
#include "engine/Engine.h"

namespace engine {

namespace {
// The last engine asked and its input: the game polls several times a frame. An input leaving forgets it.
Engine* lastEngine = nullptr;
Input* lastInput = nullptr;
}  // namespace

Input::~Input() {
  // Without this, a new engine at the same address would match lastEngine and State would return a
  // dangling lastInput.
  if (lastInput == this) lastEngine = nullptr, lastInput = nullptr;
}

Input& Input::State() {
  Engine& e = Engine::Current();
  return &e == lastEngine ? *lastInput : Find(e);
}

Input& Input::Find(Engine& e) {
  auto* s = e.GetService<Input>();
  if (!s) {
    s = e.SetService(std::make_shared<Input>());
    // The hook captures a raw pointer; a shared_ptr would have the hook keep alive the object that
    // holds its own subscription in hook_.
    s->hook_ = e.AddFrameHook(FramePhase::EarlyUpdate, [s] { s->BeginFrame(); });
  }
  lastEngine = &e;
  lastInput = s;
  return *s;
}

void Input::BeginFrame() {
  // One more pass must run after the last event to clear its flags: a key pressed in frame 1
  // leaves idle_ false, frame 2 clears keyDown_ and sets idle_, frame 3 returns here.
  if (idle_ && queue_.empty() && touches_.empty()) return;
  idle_ = queue_.empty() && touches_.empty();
  // Touches that ended last frame leave; the rest stand still until an event moves them.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  std::fill(std::begin(mouseDown_), std::end(mouseDown_), false);
  std::fill(std::begin(mouseUp_), std::end(mouseUp_), false);
  std::fill(keyDown_.begin(), keyDown_.end(), 0);
  std::fill(keyUp_.begin(), keyUp_.end(), 0);
  text_.clear();
  events_.clear();
  scroll_ = {};

  // Draining a local vector leaves queue_ free for events injected meanwhile, which wait for the
  // next frame.
  auto queue = std::move(queue_);
  queue_.clear();
  for (auto& q : queue) {
    switch (q.kind) {
      case Queued::Kind::MouseMove:
        mouse_ = q.position;
        events_.push_back({PointerEvent::Kind::Move, -1, q.position});
        break;
      case Queued::Kind::MouseWheel:
        scroll_ += q.position;
        break;
      case Queued::Kind::MouseButton: {
        // Other codes would index past the three-element arrays; the event is dropped whole.
        if (q.code < 0 || q.code > 2) break;
        mouse_ = q.position;
        // The flags mark changes, so a second press while held sets nothing. A press and release
        // in one frame set both flags and leave the button not held.
        if (q.down && !mouseHeld_[q.code]) mouseDown_[q.code] = true;
        if (!q.down && mouseHeld_[q.code]) mouseUp_[q.code] = true;
        mouseHeld_[q.code] = q.down;
        // Buttons 0, 1 and 2 become ids -1, -2 and -3, apart from finger ids of zero and up.
        events_.push_back({q.down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, -1 - q.code, q.position});
        break;
      }
      case Queued::Kind::Touch: {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == q.code; });
        PointerEvent::Kind kind = PointerEvent::Kind::Move;
        if (q.phase == TouchPhase::Began) {
          if (it == touches_.end()) {
            touches_.push_back({q.code, q.position, {}, TouchPhase::Began});
          } else {
            // A finger lifted and put down again within one frame reuses its entry: touches_ shows
            // just the new Began, while events_ holds both Up and Down.
            it->phase = TouchPhase::Began;
            it->position = q.position;
          }
          kind = PointerEvent::Kind::Down;
        } else if (it != touches_.end()) {
          // Must come before position is overwritten. Moves add up: from x 10 to 14 to 20 gives a
          // delta of 10.
          it->deltaPosition += q.position - it->position;
          it->position = q.position;
          // A touch that began this frame keeps reporting Began until the frame it moves or ends in.
          if (q.phase != TouchPhase::Moved || it->phase != TouchPhase::Began) it->phase = q.phase;
          if (q.phase == TouchPhase::Ended || q.phase == TouchPhase::Canceled) kind = PointerEvent::Kind::Up;
        } else {
          break;  // moved or ended a finger that never went down
        }
        events_.push_back({kind, q.code, q.position});
        break;
      }
      case Queued::Kind::Key: {
        // A negative code turns into a huge unsigned value, so the one comparison below rejects
        // both ends.
        auto k = static_cast<std::size_t>(q.code);
        if (k >= keyHeld_.size()) break;
        if (q.down && !keyHeld_[k]) keyDown_[k] = 1;
        if (!q.down && keyHeld_[k]) keyUp_[k] = 1;
        keyHeld_[k] = q.down;
        break;
      }
      case Queued::Kind::Text:
        text_ += q.text;
        break;
    }
  }
  // Comes last, so woken readers find the frame's state complete.
  if (!queue.empty() && !wakeOnEvents_.empty()) WakeReaders();
}

void Input::WakeReaders() {
  // The list is moved out first, so a reader that registers again while being woken waits for
  // later events and does not change the vector being walked.
  auto readers = std::move(wakeOnEvents_);
  wakeOnEvents_.clear();
  for (auto& r : readers)
    if (r.life->alive) r.component->SetResting(false);
}

void Input::WakeOnEvents(Component& reader) { State().wakeOnEvents_.push_back({reader.Life(), &reader}); }

int Input::touchCount() { return static_cast<int>(State().touches_.size()); }
Touch Input::GetTouch(int index) {
  auto& t = State().touches_;
  // An index out of range gives a default Touch, with finger 0 and phase Began, so check against
  // touchCount first.
  return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<std::size_t>(index)] : Touch{};
}
// Refers to the live list, which the next BeginFrame changes; copy it to keep it longer.
const std::vector<Touch>& Input::touches() { return State().touches_; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && State().mouseHeld_[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && State().mouseDown_[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && State().mouseUp_[b]; }
Vector2 Input::mousePosition() { return State().mouse_; }
Vector2 Input::mouseScrollDelta() { return State().scroll_; }
bool Input::GetKey(KeyCode k) { return State().keyHeld_[static_cast<std::size_t>(k)] != 0; }
bool Input::GetKeyDown(KeyCode k) { return State().keyDown_[static_cast<std::size_t>(k)] != 0; }
bool Input::GetKeyUp(KeyCode k) { return State().keyUp_[static_cast<std::size_t>(k)] != 0; }
const std::string& Input::inputString() { return State().text_; }
const std::vector<PointerEvent>& Input::pointerEvents() { return State().events_; }

void Input::InjectMouseMove(Vector2 p) { State().queue_.push_back({Queued::Kind::MouseMove, 0, false, {}, p, {}}); }
void Input::InjectMouseButton(int button, bool down, Vector2 p) {
  State().queue_.push_back({Queued::Kind::MouseButton, button, down, {}, p, {}});
}
void Input::InjectMouseWheel(Vector2 delta) {
  State().queue_.push_back({Queued::Kind::MouseWheel, 0, false, {}, delta, {}});
}
void Input::InjectTouch(int finger, TouchPhase phase, Vector2 p) {
  State().queue_.push_back({Queued::Kind::Touch, finger, false, phase, p, {}});
}
void Input::InjectKey(KeyCode key, bool down) {
  State().queue_.push_back({Queued::Kind::Key, static_cast<int>(key), down, {}, {}, {}});
}
void Input::InjectText(const std::string& utf8) {
  State().queue_.push_back({Queued::Kind::Text, 0, false, {}, {}, utf8});
}

// Leaves this frame's down and up flags and text in place; the next BeginFrame clears them.
void Input::Reset() {
  Input& s = State();
  s.queue_.clear();
  s.touches_.clear();
  s.events_.clear();
  s.scroll_ = {};
  std::fill(std::begin(s.mouseHeld_), std::end(s.mouseHeld_), false);
  std::fill(s.keyHeld_.begin(), s.keyHeld_.end(), 0);
}

}  // namespace engine
