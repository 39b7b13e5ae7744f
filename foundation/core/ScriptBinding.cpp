/*
 * Runs operations by name on script-driven objects and resolves references to such objects. Invoke
 * finds the operation in the target's table, completes the argument list and calls the bound
 * function, which converts values through ScriptArguments as it reads them. ScriptRef pairs raw
 * pointers with a shared life token.
 */
#include "foundation/core/ScriptBinding.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace foundation {

// Liveness is tested first because m_component may dangle once its object has died. A plain object
// leaves both pointers null and so gives null.
engine::GameObject* ScriptRef::GameObject() const {
  if (!IsAlive()) return nullptr;
  if (m_component) return m_component->gameObject();
  return m_gameObject;
}

std::string ScriptRef::ClassName() const {
  if (auto* t = Target()) return t->GetBinding().ClassName();
  return {};
}

void ScriptRef::SetComponent(engine::Component* c) {
  m_component = c;
  m_life = c->Life();
}

void ScriptRef::SetGameObject(engine::GameObject* go) {
  m_gameObject = go;
  m_life = go->Life();
}

const ScriptOperation* ScriptBinding::FindOperation(std::string_view name) const {
  for (const auto& op : m_operations)
    if (op.name == name) return &op;
  return nullptr;
}

const ScriptMember* ScriptBinding::FindMember(std::string_view name) const {
  for (const auto& m : m_members)
    if (m.name == name) return &m;
  return nullptr;
}

void ScriptArguments::ReportUnconvertible(std::size_t index, const char* failure) const {
  const auto& p = m_operation.parameters.at(index);
  engine::Log::Error("{} {}.{}({}:{})", failure, m_targetName, m_operation.name, p.name, m_values.at(index).TextForm());
}

// Get calls this after logging a failed conversion, so a throw here replaces the conversion error.
const JsonValue& ScriptArguments::DefaultOf(std::size_t index) const {
  const auto& p = m_operation.parameters.at(index);
  if (!p.defaultValue)
    throw InvalidOperationException(std::string(m_targetName) + "." + m_operation.name + ": no value for " + p.name);
  return *p.defaultValue;
}

JsonValue IScriptTarget::Invoke(const std::string& operation, const std::vector<JsonNode>& args) {
  const ScriptBinding& binding = GetBinding();
  const ScriptOperation* op = binding.FindOperation(operation);
  if (!op) throw InvalidOperationException(binding.ClassName() + " has no operation " + operation);
  std::vector<JsonNode> values;
  values.reserve(op->parameters.size());
  // Walks the parameters, not the arguments, so surplus arguments are ignored. For parameters key
  // and value (default null), one argument fills key and value becomes null; with no arguments,
  // key throws.
  for (std::size_t i = 0; i < op->parameters.size(); ++i) {
    if (i < args.size()) values.push_back(args[i]);
    else if (op->parameters[i].defaultValue) values.emplace_back(*op->parameters[i].defaultValue);
    else throw InvalidOperationException(binding.ClassName() + "." + operation + ": no value for " + op->parameters[i].name);
  }
  ScriptResult r = op->invoke(*this, ScriptArguments(binding.ClassName(), *op, std::move(values)));
  // Nothing here waits for the routine, so its eventual value is dropped and the caller gets null.
  if (r.kind == ScriptResult::Kind::Routine) {
    r.routine.Forget();
    return {};
  }
  return r.value;
}

}  // namespace foundation
