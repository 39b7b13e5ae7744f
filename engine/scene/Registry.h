#pragma once
// The live, enabled components of one kind in the current engine, kept by the components themselves in
// OnEnable/OnDisable so systems that draw or hit-test do not scan the whole scene every frame.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/Engine.h"

namespace engine {

template <typename T>
class Registry {
 public:
  static Registry& Get() {
    Engine& e = Engine::Current();
    if (auto* r = e.GetService<Registry<T>>()) return *r;
    return *e.SetService(std::make_shared<Registry<T>>());
  }
  void Add(T* item) {
    if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
  }
  void Remove(T* item) { std::erase(items_, item); }
  // In the order they were enabled.
  const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;
};

}  // namespace engine
