/*
 * Creates scene objects, passes active-state changes down the tree and tears objects down in two
 * steps. A new object is adopted by the current engine first and gets its transform next, ahead of
 * other components, which copy the pointer to it. Destroy marks the object and its descendants at
 * once, so component lookups skip them and their tokens are cancelled, then queues only the top
 * object with the engine.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Task.h"

namespace engine {

GameObject::GameObject(std::string&& name) : name_(std::move(name)) {
  // The transform and the few components most objects carry, in one allocation.
  components_.reserve(4);
}

GameObject::~GameObject() {
  // Comes first so that a component destructor looking at this object through a Handle reads null,
  // not a half-dismantled object.
  life_.End();
  // Components go in reverse order of addition; the transform (first) goes last.
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::CreateRaw(std::string&& name) {
  auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* raw = go.get();
  Engine::Current().Adopt(std::move(go));
  return raw;
}

void GameObject::AttachTransform(std::unique_ptr<Transform> t) {
  // Must be set before the call below, which compares against transform_ to keep the transform out
  // of RegisterComponent.
  transform_ = t.get();
  AddComponentOwned(std::move(t));
}

void GameObject::AddComponentOwned(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  raw->transform_ = transform_;
  components_.push_back(std::move(c));
  if (raw != transform_) Engine::Current().RegisterComponent(raw);
  raw->RefreshEnabledState();
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  RefreshActiveInHierarchy();
}

void GameObject::ChangeActiveInHierarchy(bool now) {
  activeInHierarchy_ = now;
  // Index loop: a hook may add components.
  for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->RefreshEnabledState();
  if (!transform_) return;
  // Over a copy of the children (a hook may re-parent one); a few fit on the stack.
  const auto& children = transform_->children();
  if (children.size() <= 8) {
    Transform* copy[8];
    const std::size_t n = children.size();
    std::copy(children.begin(), children.end(), copy);
    for (std::size_t i = 0; i < n; ++i) copy[i]->gameObject()->RefreshActiveInHierarchy();
    return;
  }
  for (auto* child : Transform::ChildList(children)) child->gameObject()->RefreshActiveInHierarchy();
}

CancellationToken GameObject::GetCancellationTokenOnDestroy() {
  if (!destroyCts_) {
    destroyCts_ = std::make_unique<CancellationTokenSource>();
    // A caller arriving after Destroy gets a token that is already cancelled, so its work does not
    // wait for a signal that has passed.
    if (IsDestroyed()) destroyCts_->Cancel();
  }
  return destroyCts_->Token();
}

void GameObject::MarkDestroying() {
  if (destroying_) return;
  destroying_ = true;
  if (destroyCts_) destroyCts_->Cancel();
  for (auto& c : components_) {
    c->destroying_ = true;
    c->SyncRunnable();
    if (c->destroyCts_) c->destroyCts_->Cancel();
  }
  for (auto* child : transform_->children()) child->gameObject()->MarkDestroying();
}

void Destroy(GameObject* object) {
  if (!object || object->IsDestroyed()) return;
  object->MarkDestroying();
  Engine::Current().QueueDestroy(object);
}

void Destroy(Component* component) {
  if (!component || component->IsDestroyed()) return;
  // An object cannot lose its transform alone, so destroying the transform destroys the whole
  // object.
  if (component == component->gameObject()->transform()) {
    Destroy(component->gameObject());
    return;
  }
  component->destroying_ = true;
  component->SyncRunnable();
  if (component->destroyCts_) component->destroyCts_->Cancel();
  Engine::Current().QueueDestroy(component);
}

namespace {
// Holds a Handle across the wait: if the object dies earlier by another path, Get gives null and
// nothing happens.
Task<void> DestroyLater(Handle<GameObject> target, float seconds) {
  co_await Delay(seconds);
  if (auto* go = target.Get()) Destroy(go);
}
}  // namespace

void Destroy(GameObject* object, float seconds) {
  if (!object) return;
  if (seconds <= 0) {
    Destroy(object);
    return;
  }
  DestroyLater(Handle<GameObject>(object), seconds).Forget();
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  object->transform()->root()->gameObject()->dontDestroyOnLoad_ = true;
}

// With no living owner the subscription is disposed on the spot, since nothing would end it later.
void Subscription::AddTo(GameObject* owner) {
  if (!owner || owner->IsDestroyed()) {
    Dispose();
    return;
  }
  owner->disposables().Add(std::move(*this));
}

void Subscription::AddTo(Component* owner) { AddTo(owner ? owner->gameObject() : nullptr); }

}  // namespace engine
