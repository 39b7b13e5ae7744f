#include "ui/dialogs/UIUtil.h"

#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "foundation/presentation/PositionMagnification.h"
#include "ui/dialogs/AndroidWidgetToast.h"

namespace ui {

using namespace engine;

BackKeyOwner::BackKeyOwner(const Component* c) : key(c), component(c) {}
BackKeyOwner::BackKeyOwner(const GameObject* g) : key(g), gameObject(g) {}

namespace {

struct OwnerEntry {
  const void* key = nullptr;
  std::shared_ptr<LifeToken> life;  // the owner's scene object; null for plain objects
  bool IsDead() const { return life && !life->alive; }
};

struct BackKeyState {
  std::map<int, std::vector<OwnerEntry>> layers;
  std::vector<OwnerEntry> ignores;
  bool down = false;
  char rootOwner = 0;
  Subscription hook;

  // Drops the owners whose objects died.
  void Prune() {
    for (auto it = layers.begin(); it != layers.end();) {
      std::erase_if(it->second, [](const OwnerEntry& e) { return e.IsDead(); });
      it = it->second.empty() ? layers.erase(it) : std::next(it);
    }
    std::erase_if(ignores, [](const OwnerEntry& e) { return e.IsDead(); });
  }
  const void* Top() {
    Prune();
    if (layers.empty()) return nullptr;
    return layers.rbegin()->second.back().key;
  }
  bool Ignored(const void* key) const {
    return std::any_of(ignores.begin(), ignores.end(), [key](const OwnerEntry& e) { return e.key == key; });
  }
};

BackKeyState* State() {
  if (!Engine::HasCurrent()) return nullptr;
  return Engine::Current().GetService<BackKeyState>();
}

BackKeyState& RequireState() {
  auto* s = State();
  if (!s) throw std::logic_error("back key is not initialised");
  return *s;
}

OwnerEntry EntryOf(const BackKeyOwner& o) {
  OwnerEntry e{o.key, nullptr};
  if (o.component && o.component->gameObject()) e.life = o.component->gameObject()->Life();
  else if (o.gameObject) e.life = o.gameObject->Life();
  return e;
}

int LayerOf(const BackKeyOwner& o) {
  const Canvas* canvas = nullptr;
  if (o.component) canvas = Canvas::Of(o.component);
  else if (o.gameObject) canvas = Canvas::Of(o.gameObject->transform());
  return canvas ? canvas->sortingOrder() : 0;
}

}  // namespace

std::string UIUtil::BackKeyNoticeText() {
  auto message = net::MstManager::Instance().GetOne<net::MstMessage>(BackKeyNoticeKey);
  return message && !message->message.empty() ? message->message.front() : std::string(BackKeyNotice);
}

namespace {

void CheckBackKey(BackKeyState& s) {
  s.down = false;
  if (!Input::GetBackKeyDown()) return;
  const void* top = s.Top();
  if (top && s.Ignored(top)) AndroidWidgetToast::Show(UIUtil::BackKeyNoticeText());
  else s.down = true;
}

// Removes the owner from the back key whatever way the wait ends.
struct OwnerGuard {
  const void* key;
  ~OwnerGuard() { UIUtil::BackKeyRemoveOwner(key); }
};

Task<void> WaitBackKey(const void* key, CancellationToken ct) {
  auto taken = [key] { return UIUtil::BackKeyIsDown(key); };
  co_await WaitUntil(taken, ct);
}

Task<void> WaitClick(Handle<Button> button, int index, std::function<bool(int)> accept, CancellationToken ct) {
  for (;;) {
    if (!button) {
      co_await WaitUntil([] { return false; }, ct);  // a dead button never clicks
    }
    auto click = button->OnClickAsync(ct);
    co_await click;
    if (!accept || accept(index)) co_return;
  }
}

}  // namespace

void UIUtil::BackKeyInitialize() {
  auto& e = Engine::Current();
  auto* s = e.SetService(std::make_shared<BackKeyState>());
  s->layers[0].push_back({&s->rootOwner, nullptr});
  s->ignores.push_back({&s->rootOwner, nullptr});
  s->hook = e.AddFrameHook(FramePhase::Update, [s] { CheckBackKey(*s); });
}

bool UIUtil::IsBackKeyInitialized() { return State() != nullptr; }

void UIUtil::BackKeyAddOwner(BackKeyOwner owner) {
  auto& s = RequireState();
  s.layers[LayerOf(owner)].push_back(EntryOf(owner));
}

void UIUtil::BackKeyRemoveOwner(BackKeyOwner owner) {
  auto* s = State();
  if (!s) return;
  for (auto it = s->layers.begin(); it != s->layers.end(); ++it) {
    auto& list = it->second;
    auto found = std::find_if(list.begin(), list.end(), [&](const OwnerEntry& e) { return e.key == owner.key; });
    if (found == list.end()) continue;
    list.erase(found);
    if (list.empty()) s->layers.erase(it);
    break;
  }
  BackKeyRemoveIgnore(owner);
}

void UIUtil::BackKeyAddIgnore(BackKeyOwner owner) {
  auto& s = RequireState();
  if (!s.Ignored(owner.key)) s.ignores.push_back(EntryOf(owner));
}

void UIUtil::BackKeyRemoveIgnore(BackKeyOwner owner) {
  if (auto* s = State()) std::erase_if(s->ignores, [&](const OwnerEntry& e) { return e.key == owner.key; });
}

bool UIUtil::BackKeyIsDown(BackKeyOwner owner) {
  auto* s = State();
  if (!s || !s->down || !owner.key || s->Top() != owner.key) return false;
  s->down = false;
  return true;
}

const void* UIUtil::BackKeyTopOwner() {
  auto* s = State();
  return s ? s->Top() : nullptr;
}

const void* UIUtil::BackKeyRootOwner() {
  auto* s = State();
  return s ? &s->rootOwner : nullptr;
}

bool UIUtil::isEnableButton(const Button* button) {
  return button && button->gameObject()->activeSelf() && button->interactable();
}

Task<int> UIUtil::OnClickAsync(CancellationToken token, bool insertDelayTime, std::vector<Button*> closeButtons,
                               std::function<bool(int)> acceptClick) {
  if (closeButtons.empty() || !closeButtons.front()) throw std::invalid_argument("OnClickAsync needs a button");
  std::vector<Handle<Button>> buttons(closeButtons.begin(), closeButtons.end());
  const void* key = BackKeyOwner(static_cast<const Component*>(closeButtons.front())).key;
  BackKeyAddOwner(closeButtons.front());
  OwnerGuard guard{key};
  BackKeyAddIgnore(closeButtons.front());

  Handle<Button> first = buttons.front();
  auto usable = [first] { return isEnableButton(first.Get()); };
  co_await WaitUntil(usable, token);
  BackKeyRemoveIgnore(key);
  if (insertDelayTime) co_await Delay(0.5, token);

  // The waits that lose are ended with this source, so nothing keeps polling after the answer.
  auto inner = CancellationTokenSource::CreateLinkedTokenSource(token, CancellationToken::None());
  std::vector<Task<void>> waits;
  waits.push_back(WaitBackKey(key, inner.Token()));
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (auto* b = buttons[i].Get()) b->SetInteractable(true);
    waits.push_back(WaitClick(buttons[i], static_cast<int>(i) + 1, acceptClick, inner.Token()));
  }
  auto any = WhenAnySucceeded(std::move(waits));
  const int index = co_await any;
  inner.Cancel();
  if (token.IsCancellationRequested() || index < 0) throw OperationCanceledException();
  co_return index;
}

namespace {
struct AnySucceeded {
  int winner = -1;
  bool finished = false;
  std::coroutine_handle<> waiter;
};
Task<void> WatchSucceeded(Task<void> task, std::shared_ptr<AnySucceeded> state, int index) {
  bool ok = true;
  try {
    co_await task;
  } catch (...) {
    ok = false;
  }
  if (!state->finished) {
    state->finished = true;
    state->winner = ok ? index : -1;
    if (auto h = std::exchange(state->waiter, nullptr)) h.resume();
  }
}
struct AnySucceededAwaiter {
  std::shared_ptr<AnySucceeded> state;
  bool await_ready() const noexcept { return state->finished; }
  void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
  int await_resume() const noexcept { return state->winner; }
};
}  // namespace

Task<int> UIUtil::WhenAnySucceeded(std::vector<Task<void>> tasks) {
  auto state = std::make_shared<AnySucceeded>();
  if (tasks.empty()) co_return -1;
  for (int i = 0; i < static_cast<int>(tasks.size()); ++i) WatchSucceeded(std::move(tasks[i]), state, i).Forget();
  AnySucceededAwaiter first{state};  // named: see the compiler caveat in engine/Task.h
  co_return co_await first;
}

Vector2 UIUtil::MagnificationFor(int screenWidth, int screenHeight) {
  return foundation::PositionMagnification::For(screenWidth, screenHeight);
}

Vector2 UIUtil::PositionMagnification() { return foundation::PositionMagnification::Current(); }

Vector2 UIUtil::ConvPosition(float x, float y) { return foundation::PositionMagnification::ConvPosition(x, y); }

}  // namespace ui
