/*
 * Resolves the names scripts use into live objects and handlers. GetTarget tries the registered
 * targets before the engine's own objects, and GetMemberObject walks on from a target through
 * members, components and children. Entries can outlive their objects, so dead ones are skipped or
 * erased when a table is used. Special targets and commands carry a handler, dynamic targets only
 * a name and an owner. The tables live in one object that Get() creates as an engine service.
 */
#include "foundation/appstate/ScriptRegistry.h"

#include <algorithm>
#include <cxxabi.h>
#include <memory>
#include <stdexcept>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace foundation {

// Creates the table on first use and also offers it under the two interfaces, but only where no
// other implementation is set; ScriptTargetRegistry() then returns that other one.
ScriptRegistry& ScriptRegistry::Get() {
  auto& e = engine::Engine::Current();
  if (auto* r = e.GetService<ScriptRegistry>()) return *r;
  auto table = std::make_shared<ScriptRegistry>();
  if (!e.GetService<IScriptTargetRegistry>()) e.SetService<IScriptTargetRegistry>(table);
  if (!e.GetService<ITransformFinder>()) e.SetService<ITransformFinder>(table);
  return *e.SetService(std::move(table));
}

IScriptTargetRegistry& ScriptTargetRegistry() {
  auto& e = engine::Engine::Current();
  if (auto* r = e.GetService<IScriptTargetRegistry>()) return *r;
  return ScriptRegistry::Get();
}

std::string ScriptRegistry::StripNamespaces(const std::string& name) {
  // Only the part after the last "::" outside template brackets.
  int depth = 0;
  // "a::B<c::D>" gives "B<c::D>": the inner "::" lies at depth 1 and is passed over.
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    else if (name[i] == '>') --depth;
    else if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

std::string ScriptRegistry::ClassNameOf(const ScriptRef& target) {
  if (auto* t = target.Target()) return t->GetBinding().ClassName();
  if (auto* c = target.Component()) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, so the name is copied before std::free; if it
    // fails, the raw type name is kept.
    char* demangled = abi::__cxa_demangle(typeid(*c).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*c).name();
    std::free(demangled);
    return StripNamespaces(name);
  }
  if (target.GameObject()) return "GameObject";
  return {};
}

const std::vector<ScriptRegistry::Entry>& ScriptRegistry::Targets() {
  std::erase_if(m_targets, [](const Entry& e) { return !e.target; });
  return m_targets;
}

// Keeps one object per name and one name per object. A name in use is refused and the earlier
// entry stays, even for the same object; a known object under a new name loses its old one.
bool ScriptRegistry::AddTarget(ScriptRef target, const std::string& targetName) {
  if (!target) return false;
  const std::string name = targetName.empty() ? ClassNameOf(target) : targetName;
  // Targets() drops dead entries first, so the name of a destroyed object is free again. The cast
  // only lifts the const from the returned view of m_targets.
  auto& targets = const_cast<std::vector<Entry>&>(Targets());
  for (const auto& e : targets)
    if (e.name == name) {
      engine::Log::Error("{}: already exist.", name);
      return false;
    }
  std::erase_if(targets, [&](const Entry& e) {
    if (e.target != target) return false;
    engine::Log::Warn("{}: exist same object({}).", name, e.name);
    return true;
  });
  targets.push_back({name, std::move(target)});
  return true;
}

void ScriptRegistry::RemoveTarget(const ScriptRef& target) {
  std::erase_if(m_targets, [&](const Entry& e) { return !e.target || e.target == target; });
}

ScriptRef ScriptRegistry::FindTarget(const std::string& targetName) const {
  for (const auto& e : m_targets)
    if (e.name == targetName && e.target) return e.target;
  return {};
}

// Only a scene-bound owner that is gone ends an entry; entries without a scene-bound owner are
// kept.
void ScriptRegistry::Prune(NameTable<Special>& table) {
  std::erase_if(table, [](const auto& kv) { return kv.second.owner.IsSceneBound() && !kv.second.owner; });
}

void ScriptRegistry::AddSpTarget(const std::string& targetName, Handler handler, ScriptRef owner) {
  Prune(m_spTargets);
  if (m_spTargets.count(targetName)) throw InvalidOperationException(targetName + ": already exist.");
  m_spTargets.emplace(targetName, Special{std::move(handler), std::move(owner)});
}

void ScriptRegistry::AddSpCommand(const std::string& command, Handler handler, ScriptRef owner) {
  Prune(m_spCommands);
  if (m_spCommands.count(command)) throw InvalidOperationException(command + ": already exist.");
  m_spCommands.emplace(command, Special{std::move(handler), std::move(owner)});
}

void ScriptRegistry::AddDynamicTarget(const std::string& targetName, ScriptRef owner) {
  m_dynamicTargets[targetName] = std::move(owner);
}

// The pointer leads into the table, so use it before a later call can erase the entry.
const ScriptRegistry::Handler* ScriptRegistry::FindIn(NameTable<Special>& table, std::string_view name) {
  auto it = table.find(name);
  if (it == table.end()) return nullptr;
  if (it->second.owner.IsSceneBound() && !it->second.owner) {
    table.erase(it);  // its owner is gone
    return nullptr;
  }
  return &it->second.handler;
}

const ScriptRegistry::Handler* ScriptRegistry::FindSpTarget(std::string_view targetName) {
  return FindIn(m_spTargets, targetName);
}

const ScriptRegistry::Handler* ScriptRegistry::FindSpCommand(std::string_view command) {
  return FindIn(m_spCommands, command);
}

bool ScriptRegistry::IsDynamicTarget(std::string_view targetName) {
  auto it = m_dynamicTargets.find(targetName);
  if (it == m_dynamicTargets.end()) return false;
  if (it->second.IsSceneBound() && !it->second) {
    m_dynamicTargets.erase(it);
    return false;
  }
  return true;
}

// Tries the registered names, then a plain name in the engine, then a path with "/". A path that
// matches nothing or several objects, or whose object is inactive, gives an empty reference.
ScriptRef ScriptRegistry::GetTarget(const std::string& targetName) {
  if (targetName.empty()) return {};
  if (ScriptRef r = FindTarget(targetName)) return r;
  if (!engine::Engine::HasCurrent()) return {};
  if (targetName.find('/') == std::string::npos) return engine::Engine::Current().Find(targetName);
  try {
    engine::Transform* t = FindTransform(targetName, {});
    if (t->gameObject()->activeInHierarchy()) return t->gameObject();
  } catch (const std::exception&) {
  }
  return {};
}

namespace {
// Goes on below a match, so nested objects of the same name are all collected.
void CollectNamed(engine::GameObject* go, std::string_view name, std::vector<engine::GameObject*>& out) {
  for (auto* child : go->transform()->children()) {
    auto* c = child->gameObject();
    if (c->IsDestroyed()) continue;
    if (c->name() == name) out.push_back(c);
    CollectNamed(c, name, out);
  }
}
}  // namespace

engine::Transform* ScriptRegistry::FindTransform(const std::string& targetName,
                                                 std::span<engine::GameObject* const> objs) {
  // Each segment matches a candidate itself or anything below it, not just direct children: "A/B"
  // also finds a B that lies under X under A. The search starts at objs, or at the root objects
  // when objs is empty, and includes inactive objects.
  std::vector<engine::GameObject*> current;
  if (objs.empty()) current = engine::Engine::Current().RootObjects();
  else current.assign(objs.begin(), objs.end());
  std::size_t from = 0;
  // For "A/B" from takes the values 0 and 2, and 4 ends the loop. With "A/" the empty part after
  // the slash is still searched for as a name.
  while (from <= targetName.size()) {
    const std::size_t slash = std::min(targetName.find('/', from), targetName.size());
    const std::string_view segment = std::string_view(targetName).substr(from, slash - from);
    std::vector<engine::GameObject*> next;
    for (auto* go : current) {
      if (!go || go->IsDestroyed()) continue;
      if (go->name() == segment) next.push_back(go);
      CollectNamed(go, segment, next);
    }
    // An object reached along two candidates counts once.
    std::vector<engine::GameObject*> unique;
    // With A inside A, a B below both is collected twice for "A/B"; left in, it would throw as
    // many targets.
    for (auto* go : next)
      if (std::find(unique.begin(), unique.end(), go) == unique.end()) unique.push_back(go);
    current = std::move(unique);
    from = slash + 1;
  }
  if (current.empty()) throw std::runtime_error("not found <" + targetName + ">");
  if (current.size() > 1) throw std::runtime_error("found many target <" + targetName + ">");
  return current.front()->transform();
}

namespace {
// Depth first, the object's own components before its children. Inactive children are passed over
// with all below them, unlike in FindChildIn.
ScriptRef FindComponentIn(engine::GameObject* go, std::string_view className) {
  for (const auto& c : go->components()) {
    ScriptRef r(c.get());
    if (r && ScriptRegistry::ClassNameOf(r) == className) return r;
  }
  for (auto* child : go->transform()->children()) {
    auto* g = child->gameObject();
    if (g->IsDestroyed() || !g->activeInHierarchy()) continue;
    if (ScriptRef r = FindComponentIn(g, className)) return r;
  }
  return {};
}

// Depth first, so a match deep under the first child wins over a direct child that comes later.
engine::GameObject* FindChildIn(engine::GameObject* go, std::string_view name) {
  for (auto* child : go->transform()->children()) {
    auto* g = child->gameObject();
    if (g->IsDestroyed()) continue;
    if (g->name() == name) return g;
    if (auto* found = FindChildIn(g, name)) return found;
  }
  return nullptr;
}
}  // namespace

ScriptRef ScriptRegistry::FindChildComponent(const ScriptRef& target, std::string_view componentName) {
  auto* go = target.GameObject();
  return go ? FindComponentIn(go, componentName) : ScriptRef();
}

engine::GameObject* ScriptRegistry::FindChildTransform(const ScriptRef& target, std::string_view childName) {
  auto* go = target.GameObject();
  return go ? FindChildIn(go, childName) : nullptr;
}

// Each segment is tried as an object member of the script binding, then as the class name of a
// component in the object's tree, then as a child's name. The first hit is where the next segment
// starts; no segments give the target itself.
ScriptRef ScriptRegistry::GetMemberObject(const ScriptRef& target, std::span<const std::string> segments) {
  ScriptRef current = target;
  for (const auto& segment : segments) {
    if (!current) return {};
    ScriptRef next;
    if (auto* t = current.Target()) {
      if (const ScriptMember* m = t->GetBinding().FindMember(segment); m && m->object) next = m->object(*t);
    }
    if (!next) next = FindChildComponent(current, segment);
    if (!next) next = FindChildTransform(current, segment);
    if (!next) return {};
    current = std::move(next);
  }
  return current;
}

}  // namespace foundation
