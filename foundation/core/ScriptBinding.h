#pragma once
// What the story scripts may reach of a class, written down once per class because C++ cannot list a
// class's operations at run time. A binding table names the class, its operations with their parameters
// (name and, where it has one, the default) and its members with a getter and, where writable, a setter.
// The script bridge finds an operation by the message's "cmd", fills each parameter from the message key
// of the same name (or its default) and calls it; the names and defaults are therefore the protocol.
// A class that the scripts drive derives from IScriptTarget and returns its table.
//
//   static const ScriptBinding binding = ScriptBinding("JsonStorage")
//       .Op("Load", &JsonStorage::Load, {"key"})
//       .Op("Save", &JsonStorage::Save, {"key", {"value", nullptr}})
//       .Field("IsLoaded", &JsonStorage::IsLoaded);
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Task.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/JsonBox.h"
#include "foundation/core/JsonNode.h"
#include "foundation/core/JsonValue.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace foundation {

class ScriptBinding;

// An object the scripts drive: it names the table of its class.
class IScriptTarget {
 public:
  virtual ~IScriptTarget() = default;
  virtual const ScriptBinding& GetBinding() const = 0;
  // Calls `operation` with positional arguments (missing ones take their defaults); a routine is started
  // and let run. Throws InvalidOperationException for an operation the class does not have.
  JsonValue Invoke(const std::string& operation, const std::vector<JsonNode>& args);
};

// One script-addressable object: a bound plain object, a component or a scene object. A component or
// scene object is held by handle, so a reference to one that died reads as empty.
class ScriptRef {
 public:
  ScriptRef() = default;
  ScriptRef(std::nullptr_t) {}
  template <class T>
  ScriptRef(T* object) {
    if (!object) return;
    if constexpr (std::is_base_of_v<IScriptTarget, T>) m_target = object;
    else if constexpr (std::is_polymorphic_v<T>) m_target = dynamic_cast<IScriptTarget*>(object);
    if constexpr (std::is_base_of_v<engine::Component, T>) SetComponent(object);
    else if constexpr (std::is_base_of_v<engine::GameObject, T>) SetGameObject(object);
    else if constexpr (std::is_polymorphic_v<T>) {
      if (auto* c = dynamic_cast<engine::Component*>(object)) SetComponent(c);
    }
    if constexpr (std::is_polymorphic_v<T>) m_identity = dynamic_cast<const void*>(object);
    else m_identity = object;
  }

  bool IsAlive() const { return m_identity && (!m_life || m_life->alive); }
  explicit operator bool() const { return IsAlive(); }
  // Bound to a scene object's life (a component or a scene object), as against a plain object.
  bool IsSceneBound() const { return m_life != nullptr; }
  IScriptTarget* Target() const { return IsAlive() ? m_target : nullptr; }
  engine::Component* Component() const { return IsAlive() ? m_component : nullptr; }
  // The scene object itself, or a component's scene object; none for a plain object.
  engine::GameObject* GameObject() const;
  // The object's address, the same for every reference to it.
  const void* Identity() const { return IsAlive() ? m_identity : nullptr; }
  // The class name of a bound object ("" when unbound).
  std::string ClassName() const;
  template <class T>
  T* As() const {
    if (!IsAlive()) return nullptr;
    if (m_component) return dynamic_cast<T*>(m_component);
    if (m_target) return dynamic_cast<T*>(m_target);
    if constexpr (std::is_base_of_v<engine::GameObject, T>) return static_cast<T*>(m_gameObject);
    return nullptr;
  }

  friend bool operator==(const ScriptRef& a, const ScriptRef& b) { return a.Identity() == b.Identity(); }
  template <class T>
  friend bool operator==(const ScriptRef& a, T* b) {
    return a == ScriptRef(b);
  }

 private:
  void SetComponent(engine::Component* c);
  void SetGameObject(engine::GameObject* go);

  IScriptTarget* m_target = nullptr;
  engine::Component* m_component = nullptr;
  engine::GameObject* m_gameObject = nullptr;
  const void* m_identity = nullptr;
  std::shared_ptr<engine::LifeToken> m_life;
};

// A parameter: its name in the message, and its default (none: the message must carry it).
struct ScriptParameter {
  ScriptParameter(const char* parameterName) : name(parameterName) {}
  ScriptParameter(std::string parameterName) : name(std::move(parameterName)) {}
  ScriptParameter(const char* parameterName, JsonValue value) : name(parameterName), defaultValue(std::move(value)) {}
  std::string name;
  std::optional<JsonValue> defaultValue;
};

struct ScriptOperation;

// The arguments of one call, one per parameter, in parameter order.
class ScriptArguments {
 public:
  ScriptArguments(std::string_view targetName, const ScriptOperation& operation, std::vector<JsonNode> values)
      : m_targetName(targetName), m_operation(operation), m_values(std::move(values)) {}
  std::size_t Count() const { return m_values.size(); }
  const JsonNode& Node(std::size_t index) const { return m_values.at(index); }
  // The value converted to T. A value that does not convert is logged ("<failure> <target>.<op>(<param>:
  // <value>)") and the parameter's default is used; without a default the call fails.
  template <class T>
  T Get(std::size_t index) const {
    if constexpr (std::is_same_v<T, JsonNode>) {
      return m_values.at(index);
    } else {
      try {
        return m_values.at(index).Get<T>();
      } catch (const std::exception& e) {
        ReportUnconvertible(index, e.what());
        return JsonNode(DefaultOf(index)).Get<T>();
      }
    }
  }

 private:
  void ReportUnconvertible(std::size_t index, const char* failure) const;
  // Throws ScriptException when the parameter has no default.
  const JsonValue& DefaultOf(std::size_t index) const;

  std::string_view m_targetName;
  const ScriptOperation& m_operation;
  std::vector<JsonNode> m_values;
};

// What a call gave: nothing, a value, or a routine that the bridge steps until it ends (its value, if
// any, becomes the call's result).
struct ScriptResult {
  enum class Kind { Nothing, Value, Routine };
  ScriptResult() = default;
  ScriptResult(JsonValue v) : kind(Kind::Value), value(std::move(v)) {}
  ScriptResult(engine::Task<std::optional<JsonValue>> r) : kind(Kind::Routine), routine(std::move(r)) {}
  Kind kind = Kind::Nothing;
  JsonValue value;
  engine::Task<std::optional<JsonValue>> routine;
};

struct ScriptOperation {
  std::string name;
  std::vector<ScriptParameter> parameters;
  std::function<ScriptResult(IScriptTarget& self, const ScriptArguments& args)> invoke;
};

struct ScriptMember {
  std::string name;
  std::function<JsonValue(IScriptTarget& self)> get;
  // Empty for a member the scripts may only read.
  std::function<void(IScriptTarget& self, const JsonNode& value)> set;
  // For a member holding an object: the object, so member paths can walk into it.
  std::function<ScriptRef(IScriptTarget& self)> object;
};

// Values as the scripts receive them: boxed as JSON values (Box), with vectors and colours as arrays in
// index order.
template <class T>
JsonValue ToScriptValue(const T& value);

namespace detail {
template <class T>
struct IsTask : std::false_type {};
template <class T>
struct IsTask<engine::Task<T>> : std::true_type {
  using Value = T;
};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
engine::Task<std::optional<JsonValue>> AsRoutine(engine::Task<T> task) {
  if constexpr (std::is_void_v<T>) {
    co_await std::move(task);
    co_return std::nullopt;
  } else {
    T value = co_await std::move(task);
    if constexpr (IsOptional<T>::value) {
      if (!value) co_return std::nullopt;
    }
    co_return ToScriptValue(value);
  }
}

template <class R>
ScriptResult MakeResult(R&& r) {
  using D = std::remove_cvref_t<R>;
  if constexpr (IsTask<D>::value) return ScriptResult(AsRoutine(std::move(r)));
  else if constexpr (IsOptional<D>::value) return r ? ScriptResult(ToScriptValue(*r)) : ScriptResult();
  else return ScriptResult(ToScriptValue(r));
}

template <class T, class Fn, class... A, std::size_t... I>
ScriptResult CallBound(T& self, Fn fn, const ScriptArguments& args, std::index_sequence<I...>) {
  using R = decltype((self.*fn)(args.template Get<std::remove_cvref_t<A>>(I)...));
  if constexpr (std::is_void_v<R>) {
    (self.*fn)(args.template Get<std::remove_cvref_t<A>>(I)...);
    return ScriptResult();
  } else {
    return MakeResult((self.*fn)(args.template Get<std::remove_cvref_t<A>>(I)...));
  }
}
}  // namespace detail

class ScriptBinding {
 public:
  explicit ScriptBinding(std::string className) : m_className(std::move(className)) {}
  const std::string& ClassName() const { return m_className; }
  const ScriptOperation* FindOperation(std::string_view name) const;
  const ScriptMember* FindMember(std::string_view name) const;
  const std::vector<ScriptOperation>& Operations() const { return m_operations; }
  const std::vector<ScriptMember>& Members() const { return m_members; }

  // An operation of T bound to a member function; `parameters` names each of its parameters in order.
  template <class T, class R, class... A>
  ScriptBinding& Op(std::string name, R (T::*fn)(A...), std::vector<ScriptParameter> parameters = {}) {
    return AddBound<T, decltype(fn), A...>(std::move(name), fn, std::move(parameters));
  }
  template <class T, class R, class... A>
  ScriptBinding& Op(std::string name, R (T::*fn)(A...) const, std::vector<ScriptParameter> parameters = {}) {
    return AddBound<T, decltype(fn), A...>(std::move(name), fn, std::move(parameters));
  }
  // An operation written out by hand (arguments read from `args` in parameter order).
  template <class T>
  ScriptBinding& Custom(std::string name, std::vector<ScriptParameter> parameters,
                        std::function<ScriptResult(T& self, const ScriptArguments& args)> fn) {
    m_operations.push_back({std::move(name), std::move(parameters),
                            [fn = std::move(fn)](IScriptTarget& self, const ScriptArguments& args) {
                              return fn(Self<T>(self), args);
                            }});
    return *this;
  }
  // A data member, read and written.
  template <class T, class M>
  ScriptBinding& Field(std::string name, M T::*member) {
    ScriptMember m{std::move(name),
                   [member](IScriptTarget& self) { return ToScriptValue(Self<T>(self).*member); },
                   [member](IScriptTarget& self, const JsonNode& v) { Self<T>(self).*member = v.Get<M>(); },
                   {}};
    m_members.push_back(std::move(m));
    return *this;
  }
  // A member read through a getter and, when `setter` is given, written through it.
  template <class T, class V>
  ScriptBinding& Property(std::string name, std::function<V(T&)> getter, std::function<void(T&, V)> setter = {}) {
    ScriptMember m{std::move(name), [getter](IScriptTarget& self) { return ToScriptValue(getter(Self<T>(self))); },
                   {}, {}};
    if (setter)
      m.set = [setter](IScriptTarget& self, const JsonNode& v) { setter(Self<T>(self), v.Get<std::remove_cvref_t<V>>()); };
    m_members.push_back(std::move(m));
    return *this;
  }
  // A member holding an object that member paths walk into.
  template <class T>
  ScriptBinding& Child(std::string name, std::function<ScriptRef(T&)> getter) {
    m_members.push_back({std::move(name), {}, {}, [getter](IScriptTarget& self) { return getter(Self<T>(self)); }});
    return *this;
  }

  template <class T>
  static T& Self(IScriptTarget& self) {
    if (auto* t = dynamic_cast<T*>(&self)) return *t;
    throw InvalidOperationException("script binding used with an object of another class");
  }

 private:
  template <class T, class Fn, class... A>
  ScriptBinding& AddBound(std::string name, Fn fn, std::vector<ScriptParameter> parameters) {
    if (parameters.size() != sizeof...(A))
      throw InvalidOperationException(m_className + "." + name + ": parameter names do not match the operation");
    m_operations.push_back({std::move(name), std::move(parameters),
                            [fn](IScriptTarget& self, const ScriptArguments& args) {
                              return detail::CallBound<T, Fn, A...>(Self<T>(self), fn, args,
                                                                    std::index_sequence_for<A...>{});
                            }});
    return *this;
  }

  std::string m_className;
  std::vector<ScriptOperation> m_operations;
  std::vector<ScriptMember> m_members;
};

template <class T>
JsonValue ToScriptValue(const T& value) {
  if constexpr (std::is_same_v<T, JsonNode>) {
    return value.Obj() ? *value.Obj() : JsonValue();
  } else if constexpr (std::is_enum_v<T>) {
    std::string_view name = EnumName(value);
    if (!name.empty()) return JsonValue(std::string(name));
    return JsonValue(static_cast<std::int64_t>(value));
  } else if constexpr (std::is_same_v<T, engine::Vector2>) {
    return JsonValue(JsonArray{double(value.x), double(value.y)});
  } else if constexpr (std::is_same_v<T, engine::Vector3>) {
    return JsonValue(JsonArray{double(value.x), double(value.y), double(value.z)});
  } else if constexpr (std::is_same_v<T, engine::Color>) {
    return JsonValue(JsonArray{double(value.r), double(value.g), double(value.b), double(value.a)});
  } else if constexpr (detail::IsOptional<T>::value) {
    return value ? ToScriptValue(*value) : JsonValue();
  } else {
    return Box(value);
  }
}

}  // namespace foundation
