#pragma once
// A downcast for the per-frame walks of layout, drawing and hit-testing: whether a concrete component type
// is a T is decided once per type (by dynamic_cast) and remembered, so the walks do not pay for a full
// dynamic_cast per component per frame. Only for T deriving from Component without virtual inheritance.
#include <typeinfo>
#include <unordered_map>

#include "engine/Component.h"

namespace engine {

template <typename T>
T* As(Component* c) {
  if (!c) return nullptr;
  static thread_local std::unordered_map<const std::type_info*, bool> known;
  const std::type_info* type = &typeid(*c);
  auto it = known.find(type);
  if (it == known.end()) it = known.emplace(type, dynamic_cast<T*>(c) != nullptr).first;
  return it->second ? static_cast<T*>(c) : nullptr;
}

// The first enabled-or-not live component of type T on an object, through As.
template <typename T, typename GO>
T* FirstOf(const GO* go) {
  for (auto& c : go->components())
    if (auto* t = As<T>(c.get()); t && !c->IsDestroyed()) return t;
  return nullptr;
}

}  // namespace engine
