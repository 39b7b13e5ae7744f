#pragma once
// Decorations of object templates, an engine service: a decoration runs on every object its template makes,
// after the template's factory, so a view can give the simulation's objects their look without the
// simulation knowing. One per template; a later one replaces it.
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine {

class GameObject;

class TemplateDecorations {
 public:
  using Decorator = std::function<void(GameObject*)>;
  void Set(const std::string& templateName, Decorator decorator) { m_decorators[templateName] = std::move(decorator); }
  void Apply(const std::string& templateName, GameObject* made) const {
    if (auto it = m_decorators.find(templateName); it != m_decorators.end()) it->second(made);
  }

 private:
  std::unordered_map<std::string, Decorator> m_decorators;
};

}  // namespace engine
