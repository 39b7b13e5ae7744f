#pragma once
// A reference to a scene object that may die under you. It reads as null once the object is destroyed,
// so code holding one (a task across an await, a tween, a callback) never touches freed memory.
#include <memory>

#include "engine/BlockPool.h"

namespace engine {

// Shared between an object and its handles; `alive` drops to false when the object is destroyed.
struct LifeToken {
  bool alive = true;
};

// An object's own liveness flag, and the token its handles share, made when the first handle asks for it:
// most scene objects never get a handle, and so cost no token of their own.
class Liveness {
 public:
  bool alive() const { return alive_; }
  void End() {
    alive_ = false;
    if (token_) token_->alive = false;
  }
  const std::shared_ptr<LifeToken>& Token() const {
    if (!token_) token_ = std::allocate_shared<LifeToken>(BlockAllocator<LifeToken>(), LifeToken{alive_});
    return token_;
  }

 private:
  bool alive_ = true;
  mutable std::shared_ptr<LifeToken> token_;
};

template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  // Any object with a Life() accessor (GameObject, Component and their subclasses).
  template <typename U>
  Handle(U* object) : ptr_(object), life_(object ? object->Life() : nullptr) {}
  template <typename U>
  Handle(const Handle<U>& other) : ptr_(other.GetUnchecked()), life_(other.LifeShared()) {}

  T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAlive() const { return Get() != nullptr; }
  void Reset() { ptr_ = nullptr; life_.reset(); }
  bool operator==(const Handle& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }

  T* GetUnchecked() const { return ptr_; }
  const std::shared_ptr<LifeToken>& LifeShared() const { return life_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

}  // namespace engine
