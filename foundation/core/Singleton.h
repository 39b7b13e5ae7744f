#pragma once
// The single-instance bases of every manager. Singleton<T> is a plain object made on first use; the
// other three are scene components whose one instance is registered when it wakes (or found in the
// scene on first read) and read through a static reference that turns null when the component dies.
//
//   base                      survives scenes  TryInstance  warns when missing
//   Singleton<T>              yes              -            -
//   SingletonBehaviour<T>     no               yes          no
//   SingletonDontDestroy<T>   yes              yes          before and after the search
//   SingletonUIBehaviour<T>   no               no           after the search
//
// Plain singletons live in the current engine's service registry, so each test's engine starts with
// fresh ones; without an engine they fall back to one instance for the process.
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "foundation/core/TypeName.h"

namespace foundation {

template <class T>
class Singleton {
 public:
  // The one instance, made by T's constructor without arguments on first read.
  static T& Instance() {
    if (engine::Engine::HasCurrent()) {
      auto& e = engine::Engine::Current();
      if (T* t = e.GetService<T>()) return *t;
      return *e.SetService(std::make_shared<T>());
    }
    static std::once_flag once;
    static std::unique_ptr<T> processInstance;
    std::call_once(once, [] { processInstance = std::make_unique<T>(); });
    return *processInstance;
  }

 protected:
  Singleton() = default;
};

// Shared machinery of the three component bases.
template <class T>
class SingletonComponentBase : public engine::Component {
 public:
  // The registered instance without searching; null when none is registered or it was destroyed.
  static T* TryInstance() { return s_instance.Get(); }

 protected:
  // The derived manager's own start-up: runs once, on the accepted instance only, inside Awake.
  virtual void AwakeChild() {}

  static T* Search() {
    T* found = engine::Engine::HasCurrent() ? engine::Engine::Current().template FindObjectOfType<T>() : nullptr;
    s_instance = found;
    return found;
  }

  // Registers this component, or destroys it (the component only) when another is registered.
  bool CheckInstance(T* (*instance)()) {
    T* self = static_cast<T*>(this);
    if (!s_instance.Get()) {
      s_instance = self;
      return true;
    }
    if (instance() != self) {
      engine::Destroy(this);
      return false;
    }
    return true;
  }

  void ClearIfSelf() {
    if (s_instance.GetUnchecked() == static_cast<T*>(this)) s_instance.Reset();
  }

  static inline engine::Handle<T> s_instance;
};

template <class T>
class SingletonBehaviour : public SingletonComponentBase<T> {
 public:
  static T* Instance() {
    if (T* t = SingletonComponentBase<T>::s_instance.Get()) return t;
    return SingletonComponentBase<T>::Search();
  }

 protected:
  void Awake() final {
    if (this->CheckInstance(&SingletonBehaviour::Instance)) this->AwakeChild();
  }
  // A derived class that overrides this calls it first.
  void OnDestroy() override { this->ClearIfSelf(); }
};

template <class T>
class SingletonDontDestroy : public SingletonComponentBase<T> {
 public:
  static T* Instance() {
    if (T* t = SingletonComponentBase<T>::s_instance.Get()) return t;
    engine::Log::Warn("{} is not found.", FullTypeName<T>());
    T* found = SingletonComponentBase<T>::Search();
    if (!found) engine::Log::Warn("{} is nothing", FullTypeName<T>());
    return found;
  }

 protected:
  void Awake() final {
    if (!this->CheckInstance(&SingletonDontDestroy::Instance)) return;
    this->AwakeChild();
    this->transform()->SetParent(nullptr, true);
    engine::DontDestroyOnLoad(this->gameObject());
  }
};

template <class T>
class SingletonUIBehaviour : public SingletonComponentBase<T> {
 public:
  static T* Instance() {
    if (T* t = SingletonComponentBase<T>::s_instance.Get()) return t;
    T* found = SingletonComponentBase<T>::Search();
    if (!found) engine::Log::Warn("{}is nothing", FullTypeName<T>());
    return found;
  }

 protected:
  void Awake() final {
    if (this->CheckInstance(&SingletonUIBehaviour::Instance)) this->AwakeChild();
  }
  void OnDestroy() override { this->ClearIfSelf(); }

 private:
  using SingletonComponentBase<T>::TryInstance;  // not offered by this base
};

}  // namespace foundation
