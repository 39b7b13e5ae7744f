#pragma once
// The table of everything the story scripts can address: named targets, special receivers that take a
// whole message (special targets, keyed by "to"), special commands that work on any target (keyed by
// "cmd") and names whose object template is loaded on demand (dynamic targets). It lives in the engine's
// service registry, so it outlives any one script page: targets registered before the page runs are
// there when it does. Other code also uses it to find live objects by name or by type.
//
// Registrations owned by a component or scene object end with that object; plain objects stay.
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "foundation/appstate/Services.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/TypeName.h"

namespace foundation {

class ScriptRegistry final : public IScriptTargetRegistry, public ITransformFinder {
 public:
  // A special target's or command's handler: the message's whole data object in, the answer out.
  using Handler = std::function<ScriptResult(const JsonNode& data)>;
  struct Entry {
    std::string name;
    ScriptRef target;
  };

  // The current engine's table, made on first use (it then also serves the registry and finder
  // interfaces unless a test set its own).
  static ScriptRegistry& Get();

  bool AddTarget(ScriptRef target, const std::string& targetName) override;
  void RemoveTarget(const ScriptRef& target) override;
  ScriptRef FindTarget(const std::string& targetName) const override;
  // Throws InvalidOperationException when the name is held by a live owner.
  void AddSpTarget(const std::string& targetName, Handler handler, ScriptRef owner);
  void AddSpCommand(const std::string& command, Handler handler, ScriptRef owner);
  void AddDynamicTarget(const std::string& targetName, ScriptRef owner);
  void RemoveDynamicTarget(const std::string& targetName) { m_dynamicTargets.erase(targetName); }
  const Handler* FindSpTarget(std::string_view targetName);
  const Handler* FindSpCommand(std::string_view command);
  bool IsDynamicTarget(std::string_view targetName);
  // Live targets in registration order.
  const std::vector<Entry>& Targets();

  // Empty name: nothing; a registered name: its object; else the active scene object of that name or
  // path, or nothing.
  ScriptRef GetTarget(const std::string& targetName);
  // Empty name: the first registered T, else the one registered under T's class name; a name: the one
  // registered under it when it is a T.
  template <class T>
  T* GetTarget(const std::string& targetName = "") {
    if (targetName.empty()) {
      for (const auto& e : Targets())
        if (T* t = e.target.As<T>()) return t;
      return GetTarget<T>(ShortClassName<T>());
    }
    return FindTarget(targetName).As<T>();
  }

  // The one scene object at a "/"-separated name path, each segment matched among the objects so far
  // and all their descendants. Throws "not found <path>" or "found many target <path>".
  static engine::Transform* FindTransform(const std::string& targetName, std::span<engine::GameObject* const> objs);
  engine::Transform* FindTransform(const std::string& targetName) override { return FindTransform(targetName, {}); }
  // The first component on the object's scene object or its active descendants, in hierarchy order, whose
  // class name is `componentName`.
  static ScriptRef FindChildComponent(const ScriptRef& target, std::string_view componentName);
  // The first descendant named `childName`, depth-first in child order.
  static engine::GameObject* FindChildTransform(const ScriptRef& target, std::string_view childName);
  // Walks member segments from the object: a member holding an object, a component by class name, a
  // descendant by name; empty when a segment is not found. No segments give the target itself.
  static ScriptRef GetMemberObject(const ScriptRef& target, std::span<const std::string> segments);
  // The class name a target is known by: its binding's, else its C++ class name without namespaces.
  static std::string ClassNameOf(const ScriptRef& target);
  template <class T>
  static std::string ShortClassName() {
    return StripNamespaces(FullTypeName<T>());
  }
  static std::string StripNamespaces(const std::string& name);

 private:
  struct Special {
    Handler handler;
    ScriptRef owner;
  };
  // Every message looks up its "to" and "cmd" here: hashed, and by view, so no text is made for it.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
  };
  template <class V>
  using NameTable = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;
  static void Prune(NameTable<Special>& table);
  static const Handler* FindIn(NameTable<Special>& table, std::string_view name);

  std::vector<Entry> m_targets;
  NameTable<Special> m_spTargets;
  NameTable<Special> m_spCommands;
  NameTable<ScriptRef> m_dynamicTargets;
};

// The script registry of the current engine (the default table unless a test set its own).
IScriptTargetRegistry& ScriptTargetRegistry();

}  // namespace foundation
