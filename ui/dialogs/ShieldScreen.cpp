#include "ui/dialogs/ShieldScreen.h"

#include <algorithm>
#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/UIUtil.h"

namespace ui {

using namespace engine;

namespace {

struct ShieldShared {
  ShieldScreen::LoadHandle m_shieldLoadOperationHandle;
  Handle<GameObject> m_shieldObject;
  std::vector<Handle<GameObject>> m_shieldOwner;
  Handle<GameObject> m_systemCanvas;
  std::vector<const GameObject*> m_ownerList;

  void EraseOwner(const GameObject* go) {
    std::erase_if(m_shieldOwner, [go](const Handle<GameObject>& h) { return h.GetUnchecked() == go; });
  }
  void PruneOwners() {
    std::erase_if(m_shieldOwner, [](const Handle<GameObject>& h) { return !h; });
  }
};

ShieldShared* Shared() {
  if (!Engine::HasCurrent()) return nullptr;
  auto& e = Engine::Current();
  auto* s = e.GetService<ShieldShared>();
  return s ? s : e.SetService(std::make_shared<ShieldShared>());
}

// Finishes the instantiation on the next frame, as an asynchronous load would.
Task<void> Instantiate(std::shared_ptr<detail::TypedOperationState<Handle<GameObject>>> state) {
  co_await NextFrame();
  if (state->done) co_return;
  if (state->released) {
    state->Cancel("released");
    co_return;
  }
  GameObject* go = Engine::Current().Instantiate(ShieldScreen::TemplateAddress);
  if (!go) {
    state->Finish(AsyncOperationStatus::Failed, "no object template 'UI/ShieldScreen'");
    co_return;
  }
  state->result = go;
  state->Finish(AsyncOperationStatus::Succeeded, "");
}

void ReleaseShield(ShieldShared& s) {
  if (auto* go = s.m_shieldObject.Get()) Destroy(go);
  s.m_shieldObject.Reset();
  s.m_shieldLoadOperationHandle = {};
}

}  // namespace

ShieldScreen::LoadHandle ShieldScreen::ShieldLoadOperation() {
  auto& s = *Shared();
  if (!s.m_shieldLoadOperationHandle.IsValid()) {
    auto state = std::make_shared<detail::TypedOperationState<Handle<GameObject>>>();
    state->key = TemplateAddress;
    s.m_shieldLoadOperationHandle = LoadHandle(state);
    s.m_shieldLoadOperationHandle.AddCompleted([](LoadHandle h) {
      auto* sh = Shared();
      if (!sh) return;
      sh->m_shieldObject = h.Result();
      sh->m_shieldLoadOperationHandle = {};
    });
    Instantiate(state).Forget();
  }
  return s.m_shieldLoadOperationHandle;
}

GameObject* ShieldScreen::systemCanvas() {
  auto& s = *Shared();
  if (!s.m_systemCanvas) s.m_systemCanvas = Engine::Current().Find(SystemCanvasName);
  return s.m_systemCanvas.Get();
}

GameObject* ShieldScreen::shieldObject() {
  auto* s = Shared();
  return s ? s->m_shieldObject.Get() : nullptr;
}

std::vector<GameObject*> ShieldScreen::ShieldOwners() {
  std::vector<GameObject*> out;
  if (auto* s = Shared())
    for (auto& h : s->m_shieldOwner)
      if (auto* go = h.Get()) out.push_back(go);
  return out;
}

GameObject* ShieldScreen::TopOwner() {
  auto owners = ShieldOwners();
  return owners.empty() ? nullptr : owners.back();
}

void ShieldScreen::shieldOn(GameObject* owner) {
  auto& s = *Shared();
  GameObject* shield = s.m_shieldObject.Get();
  if (!shield || !owner) return;
  s.PruneOwners();
  Transform* parent = owner->transform()->parent();
  Canvas* canvas = parent ? Canvas::Of(parent) : nullptr;
  if (!parent || !canvas) {
    GameObject* sys = systemCanvas();
    canvas = sys ? Canvas::Of(sys->transform()) : nullptr;
    if (!sys || !canvas) {
      Log::Error("ShieldScreen: no canvas above '{}' and no '{}'", owner->name(), SystemCanvasName);
      return;
    }
    parent = sys->transform();
  }
  shield->transform()->SetParent(parent, false);
  if (auto* rt = dynamic_cast<RectTransform*>(shield->transform())) {
    rt->SetSizeDelta(canvas->rectTransform()->sizeDelta());
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetLocalScale({1.2f, 1.2f, 0});
    rt->SetLocalPosition({1, 1, 1});
    rt->SetAnchoredPosition({0, 0});
    Vector2 pivot{0.5f, 0.5f};
    if (auto* prt = dynamic_cast<RectTransform*>(parent))
      pivot = {(prt->anchorMin().x + prt->anchorMax().x) / 2, (prt->anchorMin().y + prt->anchorMax().y) / 2};
    rt->SetPivot(pivot);
  }
  shield->transform()->SetAsLastSibling();
  owner->transform()->SetAsLastSibling();
  if (s.m_shieldOwner.empty())
    if (auto* io = shield->GetComponent<InOutHelper>()) io->onIn();
  s.EraseOwner(owner);
  s.m_shieldOwner.push_back(owner);
}

void ShieldScreen::shieldOff(const GameObject* owner) {
  auto* sp = Shared();
  if (!sp) return;
  auto& s = *sp;
  const GameObject* top = s.m_shieldOwner.empty() ? nullptr : s.m_shieldOwner.back().GetUnchecked();
  s.EraseOwner(owner);
  if (top != owner) return;
  s.PruneOwners();
  if (!s.m_shieldOwner.empty()) {
    shieldOn(s.m_shieldOwner.back().Get());
    return;
  }
  GameObject* shield = s.m_shieldObject.Get();
  if (!shield) return;
  auto* io = shield->GetComponent<InOutHelper>();
  Handle<GameObject> shieldH = shield;
  auto park = [shieldH] {
    auto* sh = Shared();
    if (sh && sh->m_shieldOwner.empty())
      if (auto* go = shieldH.Get()) go->transform()->SetParent(nullptr, false);
  };
  if (io) io->onOut(false, park);
  else {
    shield->SetActive(false);
    park();
  }
}

void ShieldScreen::Awake() { Shared()->m_ownerList.push_back(gameObject()); }

void ShieldScreen::OnEnable() {
  m_insertFirstDelay = true;
  if (shieldObject()) {
    shieldOn(gameObject());
    return;
  }
  Handle<GameObject> self = gameObject();
  ShieldLoadOperation().AddCompleted([self](LoadHandle) {
    if (auto* go = self.Get()) shieldOn(go);
  });
}

void ShieldScreen::OnDisable() {
  const GameObject* self = gameObject();
  if (shieldObject()) {
    shieldOff(self);
    return;
  }
  ShieldLoadOperation().AddCompleted([self](LoadHandle) { shieldOff(self); });
}

void ShieldScreen::OnDestroy() {
  auto* sp = Shared();
  if (!sp) return;
  auto& s = *sp;
  std::erase(s.m_ownerList, gameObject());
  if (!s.m_ownerList.empty()) return;
  if (s.m_shieldObject) {
    ReleaseShield(s);
  } else if (s.m_shieldLoadOperationHandle.IsValid()) {
    s.m_shieldLoadOperationHandle.AddCompleted([](LoadHandle) {
      auto* sh = Shared();
      if (sh && sh->m_ownerList.empty()) ReleaseShield(*sh);
    });
  }
}

Task<void> ShieldScreen::OnCloseClickAsync(Button* closeButton, CancellationToken token) {
  Handle<ShieldScreen> self = this;
  Handle<Button> close = closeButton;
  // Bound to the token as well, so a dialog whose shield never arrives does not leave a wait behind.
  co_await WaitUntil([] { return shieldObject() != nullptr; }, token);
  if (!self || !close) throw OperationCanceledException();
  Button* shieldButton = shieldObject()->GetComponent<Button>();
  const bool delay = std::exchange(m_insertFirstDelay, false);
  std::vector<Button*> buttons{close.Get()};
  if (!m_disableSheldButton && shieldButton) buttons.push_back(shieldButton);
  Handle<GameObject> owner = gameObject();
  // A tap on the shield belongs to the dialog directly above it, never to one further down the stack.
  auto accept = [owner](int index) { return index != 2 || (owner && TopOwner() == owner.Get()); };
  auto wait = UIUtil::OnClickAsync(token, delay, buttons, accept);
  co_await wait;
}

}  // namespace ui
