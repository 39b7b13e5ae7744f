#pragma once
// Members of our classes by name, for the stage's template modifications. C++ cannot find a member by name
// at run time, so a class that a modification may reach lists the members a member path can walk through
// or write: fields, and properties (readable, and writable where they have a setter), with the members of
// its listed base class. A component offers its list through IMemberTable; a plain struct that a path walks
// into offers it through a static Members().
//
//   const boot::MemberClass& PuppetLoader::GetMembers() const {
//     static const boot::MemberClass members = boot::MemberClassBuilder<PuppetLoader>("PuppetLoader")
//         .Field("m_fieldParent", &PuppetLoader::m_fieldParent)
//         .Build();
//     return members;
//   }
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/TypeName.h"

namespace boot {

struct MemberClass;

// Where a member path stands: an object of a listed class, or a value with nothing to walk (type none).
struct MemberPlace {
  const MemberClass* type = nullptr;
  void* object = nullptr;
  std::string description;  // how the error logs show it
};

enum class WriteResult { Written, WrongType, OutOfRange };

struct Member {
  std::string name;
  bool isField = true;   // else a property
  bool writable = true;  // a property without a setter is not
  std::function<MemberPlace(void* self)> get;
  std::function<WriteResult(void* self, const foundation::ScriptRef& value)> set;
};

struct MemberClass {
  enum class Shape { Object, Array, List };
  std::string name;
  std::vector<std::string> names;  // its own and its listed bases', for lookups by type name
  Shape shape = Shape::Object;
  std::vector<Member> members;
  // Arrays and lists.
  std::function<std::size_t(void*)> size;
  std::function<MemberPlace(void*, std::size_t)> element;
  std::function<WriteResult(void*, std::size_t, const foundation::ScriptRef&)> setElement;
  // A component class: the object of this class behind a component, or null.
  std::function<void*(engine::Component*)> fromComponent;

  bool Is(std::string_view typeName) const;
  const Member* FindField(std::string_view memberName) const;
  const Member* FindWritableProperty(std::string_view memberName) const;
};

class IMemberTable {
 public:
  virtual ~IMemberTable() = default;
  virtual const MemberClass& GetMembers() const = 0;
};

// The listed class and object of a component, or an opaque place.
MemberPlace PlaceOfComponent(engine::Component* component);
std::string DescribeObject(const engine::GameObject* go, const std::string& typeName);

namespace members {

template <class T>
struct IsHandle : std::false_type {};
template <class C>
struct IsHandle<engine::Handle<C>> : std::true_type {
  using Object = C;
};
template <class T>
struct IsHandleList : std::false_type {};
template <class C>
struct IsHandleList<std::vector<engine::Handle<C>>> : std::true_type {
  using Object = C;
};
template <class T>
struct IsHandleArray : std::false_type {};
template <class C, std::size_t N>
struct IsHandleArray<std::array<engine::Handle<C>, N>> : std::true_type {
  using Object = C;
};

template <class S>
concept Listed = requires { { S::Members() } -> std::same_as<const MemberClass&>; };

template <class C>
WriteResult WriteHandle(engine::Handle<C>& slot, const foundation::ScriptRef& value) {
  if (!value) {
    slot = engine::Handle<C>();
    return WriteResult::Written;
  }
  C* object = value.As<C>();
  if (!object) return WriteResult::WrongType;
  slot = engine::Handle<C>(object);
  return WriteResult::Written;
}

template <class C>
MemberPlace PlaceOfHandle(const engine::Handle<C>& slot) {
  C* object = slot.Get();
  if constexpr (std::is_base_of_v<engine::Component, C>) {
    if (object) return PlaceOfComponent(object);
  }
  if constexpr (std::is_same_v<C, engine::GameObject>) {
    if (object) return {nullptr, object, DescribeObject(object, "GameObject")};
  }
  return {nullptr, object, "null"};
}

template <class Seq>
const MemberClass& SequenceClass() {
  static const MemberClass sequence = [] {
    MemberClass c;
    constexpr bool isList = IsHandleList<Seq>::value;
    using Object = typename std::conditional_t<isList, IsHandleList<Seq>, IsHandleArray<Seq>>::Object;
    std::string object = foundation::FullTypeName<Object>();
    if (const std::size_t at = object.rfind("::"); at != std::string::npos) object = object.substr(at + 2);
    c.name = (isList ? "List<" : "Array<") + object + ">";
    c.names = {c.name};
    c.shape = isList ? MemberClass::Shape::List : MemberClass::Shape::Array;
    c.size = [](void* self) { return static_cast<Seq*>(self)->size(); };
    c.element = [](void* self, std::size_t i) { return PlaceOfHandle((*static_cast<Seq*>(self))[i]); };
    c.setElement = [](void* self, std::size_t i, const foundation::ScriptRef& v) {
      auto& seq = *static_cast<Seq*>(self);
      if (i >= seq.size()) return WriteResult::OutOfRange;
      return WriteHandle(seq[i], v);
    };
    return c;
  }();
  return sequence;
}

// The place of a member's value: listed structs and sequences are walked in place, references lead to
// their object, anything else is opaque.
template <class M>
MemberPlace PlaceOf(M& value) {
  if constexpr (IsHandle<M>::value) return PlaceOfHandle(value);
  else if constexpr (IsHandleList<M>::value || IsHandleArray<M>::value)
    return {&SequenceClass<M>(), &value, SequenceClass<M>().name};
  else if constexpr (Listed<M>) return {&M::Members(), &value, M::Members().name};
  else return {nullptr, &value, foundation::FullTypeName<M>()};
}

template <class M>
WriteResult Write(M& slot, const foundation::ScriptRef& value) {
  if constexpr (IsHandle<M>::value) return WriteHandle(slot, value);
  else return WriteResult::WrongType;
}

}  // namespace members

template <class T>
class MemberClassBuilder {
 public:
  explicit MemberClassBuilder(std::string name) {
    m_class.name = name;
    m_class.names = {std::move(name)};
    if constexpr (std::is_base_of_v<engine::Component, T>)
      m_class.fromComponent = [](engine::Component* c) -> void* { return dynamic_cast<T*>(c); };
  }

  // The members of a listed base class, and its name for lookups by type.
  template <class B>
  MemberClassBuilder& Base(const MemberClass& base) {
    static_assert(std::is_base_of_v<B, T>);
    for (const auto& name : base.names) m_class.names.push_back(name);
    for (const Member& m : base.members) {
      Member own = m;
      own.get = [get = m.get](void* self) { return get(static_cast<B*>(static_cast<T*>(self))); };
      own.set = [set = m.set](void* self, const foundation::ScriptRef& v) {
        return set(static_cast<B*>(static_cast<T*>(self)), v);
      };
      m_class.members.push_back(std::move(own));
    }
    return *this;
  }

  template <class M>
  MemberClassBuilder& Field(std::string name, M T::*member) {
    m_class.members.push_back(
        {std::move(name), true, true,
         [member](void* self) { return members::PlaceOf(static_cast<T*>(self)->*member); },
         [member](void* self, const foundation::ScriptRef& v) { return members::Write(static_cast<T*>(self)->*member, v); }});
    return *this;
  }

  // A property whose getter gives the value (a reference, or a listed struct by reference) and whose
  // setter, when given, takes a reference.
  template <class V>
  MemberClassBuilder& Property(std::string name, std::function<V(T&)> getter,
                               std::function<WriteResult(T&, const foundation::ScriptRef&)> setter = {}) {
    Member m{std::move(name), false, static_cast<bool>(setter),
             [getter](void* self) -> MemberPlace {
               if constexpr (std::is_lvalue_reference_v<V>) {
                 return members::PlaceOf(getter(*static_cast<T*>(self)));
               } else if constexpr (members::IsHandle<V>::value) {
                 return members::PlaceOfHandle(getter(*static_cast<T*>(self)));
               } else {
                 return {nullptr, nullptr, foundation::FullTypeName<V>()};  // a copy: nothing to walk into
               }
             },
             {}};
    if (setter)
      m.set = [setter](void* self, const foundation::ScriptRef& v) { return setter(*static_cast<T*>(self), v); };
    m_class.members.push_back(std::move(m));
    return *this;
  }

  MemberClass Build() { return std::move(m_class); }

 private:
  MemberClass m_class;
};

}  // namespace boot
