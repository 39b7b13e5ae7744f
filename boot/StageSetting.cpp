/*
 * Reads stages from JSON and, once their templates exist, writes object references into members of
 * live scene objects by textual path. FromJson checks the data and builds the modifications;
 * ApplyModifications later runs them in list order. Each one resolves its target and reference by
 * scene path, then walks the property path through the member tables, carrying a MemberPlace
 * (type, address, description) from step to step. Bad JSON throws, whereas a modification whose
 * path cannot be followed is logged and the others still run.
 */
#include "boot/StageSetting.h"

#include <cxxabi.h>

#include <charconv>
#include <cstdlib>
#include <typeinfo>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "boot/TemplateMembers.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"

namespace boot {
namespace {

using foundation::ScriptRef;

// Keeps empty parts and returns at least one part even for empty text, which lets
// ApplyModification use segments.back() unchecked: "a..b" gives "a", "" and "b".
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  while (true) {
    const std::size_t end = text.find(separator, begin);
    parts.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (end == std::string::npos) return parts;
    begin = end + 1;
  }
}

// Takes the first live child of each name and does not go back: if two siblings share a name, the
// second one's children are never searched.
engine::GameObject* FindChildPath(engine::GameObject* root, const std::string& childPath) {
  engine::GameObject* at = root;
  for (const std::string& name : Split(childPath, '/')) {
    engine::GameObject* next = nullptr;
    for (auto* child : at->transform()->children())
      if (!child->gameObject()->IsDestroyed() && child->gameObject()->name() == name) {
        next = child->gameObject();
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return at;
}

engine::GameObject* FindSceneObject(const std::string& path) {
  if (path.empty() || path[0] != '/') {
    engine::Log::Error("invalid path. (root lacks)");
    return nullptr;
  }
  // "/Canvas/Panel/Icon" splits into the root "Canvas" and the child path "Panel/Icon".
  const std::string rest = path.substr(1);
  const std::size_t slash = rest.find('/');
  const std::string rootName = rest.substr(0, slash);
  const std::string childPath = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
  if (!engine::Engine::HasCurrent()) return nullptr;
  // Roots may share a name, so a root that lacks the child path does not end the search; the next
  // one is tried.
  for (auto* root : engine::Engine::Current().RootObjects()) {
    if (root->IsDestroyed() || root->name() != rootName) continue;
    if (childPath.empty()) return root;
    if (auto* found = FindChildPath(root, childPath)) return found;
  }
  return nullptr;
}

std::string ClassNameOf(const engine::Component* c) {
  int status = 0;
  // typeid on the dereferenced pointer gives the dynamic class. The demangled text is allocated
  // with malloc, hence the std::free; when demangling fails the raw name is used.
  char* demangled = abi::__cxa_demangle(typeid(*c).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : typeid(*c).name();
  std::free(demangled);
  return name;
}

std::string WithoutNamespaces(const std::string& name) {
  const std::size_t at = name.rfind("::");
  return at == std::string::npos ? name : name.substr(at + 2);
}

// The first component of the type: our own classes by the name of their member list or a base's, then
// any class by its C++ name, qualified or not.
engine::Component* FindComponent(engine::GameObject* go, const std::string& typeName) {
  for (const auto& c : go->components())
    if (auto* table = dynamic_cast<const IMemberTable*>(c.get()); table && !c->IsDestroyed() && table->GetMembers().Is(typeName))
      return c.get();
  // Reached only when no member list matched, so a component with a matching list wins over an
  // earlier one that merely has the C++ name.
  for (const auto& c : go->components()) {
    if (c->IsDestroyed()) continue;
    const std::string name = ClassNameOf(c.get());
    if (name == typeName || WithoutNamespaces(name) == typeName) return c.get();
  }
  return nullptr;
}

// The search starts at 1, so an index needs some text before the bracket: "data[3]" is one, while
// "[3]" is taken as a member name.
bool IsIndexSegment(const std::string& segment) { return segment.find('[', 1) != std::string::npos; }

// Call only when IsIndexSegment holds. "data[12]" gives 12; "data[]", "data[1x]", "data[-1]" and a
// number too large for size_t give none, because from_chars must consume everything between the
// brackets without an error.
std::optional<std::size_t> IndexOf(const std::string& segment) {
  const std::size_t open = segment.find('[', 1);
  const std::size_t close = segment.find(']', open);
  if (close == std::string::npos) return std::nullopt;
  const char* begin = segment.data() + open + 1;
  const char* end = segment.data() + close;
  std::size_t index = 0;
  auto [ptr, ec] = std::from_chars(begin, end, index);
  if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
  return index;
}

bool IsSequence(const MemberPlace& at) {
  return at.type && at.object && at.type->shape != MemberClass::Shape::Object;
}

// Fields win over properties of the same name, and a read-only property counts as not found, even
// as a mere step of the path.
const Member* FindMember(const MemberPlace& at, const std::string& name) {
  if (!at.type || !at.object) return nullptr;
  if (const Member* field = at.type->FindField(name)) return field;
  return at.type->FindWritableProperty(name);
}

void LogNotFound(const MemberPlace& at, const std::string& name) {
  engine::Log::Error(" cannot found property  type=[{}],name=[{}]", at.type ? at.type->name : at.description, name);
}

void LogNotArray(const MemberPlace& at) { engine::Log::Error("object ({}) isnot array?", at.description); }

std::string Describe(const ScriptRef& ref) {
  if (!ref) return "null";
  if (auto* c = ref.Component()) return DescribeObject(c->gameObject(), WithoutNamespaces(ClassNameOf(c)));
  return DescribeObject(ref.GameObject(), "GameObject");
}

}  // namespace

bool MemberClass::Is(std::string_view typeName) const {
  for (const auto& n : names)
    if (n == typeName) return true;
  return false;
}

const Member* MemberClass::FindField(std::string_view memberName) const {
  for (const auto& m : members)
    if (m.isField && m.name == memberName) return &m;
  return nullptr;
}

const Member* MemberClass::FindWritableProperty(std::string_view memberName) const {
  for (const auto& m : members)
    if (!m.isField && m.writable && m.name == memberName) return &m;
  return nullptr;
}

std::string DescribeObject(const engine::GameObject* go, const std::string& typeName) {
  return (go ? go->name() : std::string("null")) + " (" + typeName + ")";
}

MemberPlace PlaceOfComponent(engine::Component* component) {
  if (!component) return {nullptr, nullptr, "null"};
  const std::string description = DescribeObject(component->gameObject(), WithoutNamespaces(ClassNameOf(component)));
  if (auto* table = dynamic_cast<const IMemberTable*>(component)) {
    const MemberClass& type = table->GetMembers();
    if (void* object = type.fromComponent ? type.fromComponent(component) : nullptr) return {&type, object, description};
  }
  // Without a member table the type stays null, so the walk in ApplyModification is refused with a
  // log entry instead of writing to an unknown layout.
  return {nullptr, component, description};
}

ScriptRef PrefabModification::GetReferencedObject(const std::string& path) {
  const std::size_t colon = path.find(':');
  engine::GameObject* go = FindSceneObject(path.substr(0, colon));
  if (!go) return {};
  if (colon == std::string::npos) return ScriptRef(go);
  // A named component that is not found gives an empty reference, not the game object that lacks
  // it.
  return ScriptRef(FindComponent(go, path.substr(colon + 1)));
}

void PrefabModification::ApplyModification() const {
  const ScriptRef target = GetReferencedObject(m_targetPath);
  // An unresolved reference does not stop the modification: the setter receives an empty one, and
  // its WriteResult tells whether that was accepted.
  const ScriptRef reference = GetReferencedObject(m_referencePath);
  if (!target) {
    engine::Log::Error("ApplyModification:cannot find target [{}]", m_targetPath);
    return;
  }
  MemberPlace at = target.Component() ? PlaceOfComponent(target.Component())
                                      : MemberPlace{nullptr, target.GameObject(), Describe(target)};
  // For "slots.Array.data[2].icon" the loop reads `slots`, skips `Array`, moves to element 2 and
  // stops; the last segment, `icon`, is then written.
  const std::vector<std::string> segments = Split(m_propertyPath, '.');
  // A step that cannot be walked ends the modification: writing on from the object before it would
  // change a member the path does not name.
  for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
    const std::string& segment = segments[i];
    if (segment == "Array") continue;
    if (IsIndexSegment(segment)) {
      if (!IsSequence(at)) return LogNotArray(at);
      const std::optional<std::size_t> index = IndexOf(segment);
      if (!index || *index >= at.type->size(at.object)) {
        engine::Log::Error("ApplyModification: no element [{}] in {}", segment, at.description);
        return;
      }
      at = at.type->element(at.object, *index);
      continue;
    }
    const Member* member = FindMember(at, segment);
    if (!member) return LogNotFound(at, segment);
    // The place reached may hold a null object; FindMember and IsSequence both test for that, so
    // the next step is logged rather than dereferenced.
    at = member->get(at.object);
  }
  const std::string& last = segments.back();
  WriteResult result = WriteResult::WrongType;
  if (IsIndexSegment(last)) {
    if (!IsSequence(at)) return LogNotArray(at);
    const std::optional<std::size_t> index = IndexOf(last);
    // The text before the bracket is ignored, and a malformed index is reported like one beyond
    // the end.
    result = index ? at.type->setElement(at.object, *index, reference) : WriteResult::OutOfRange;
  } else {
    const Member* member = FindMember(at, last);
    if (!member || !member->set) return LogNotFound(at, last);
    result = member->set(at.object, reference);
  }
  if (result == WriteResult::OutOfRange)
    engine::Log::Error("ApplyModification: no element [{}] in {}", last, at.description);
  else if (result == WriteResult::WrongType)
    engine::Log::Error("ApplyModification: {} does not fit [{}] of {}", Describe(reference), m_propertyPath,
                       at.description);
}

void StageSetting::ApplyModifications() const {
  // A modification sees the writes of the earlier ones, so when two name the same member the last
  // successful write stands.
  for (const auto& info : PrefabInformations)
    for (const auto& mod : info.Modifications()) mod.ApplyModification();
}

std::shared_ptr<StageSetting> StageSetting::FromJson(const std::string& name, const nlohmann::json& json) {
  auto stage = std::make_shared<StageSetting>();
  stage->name = name;
  if (!json.is_object() || !json.contains("prefabs") || !json["prefabs"].is_array())
    throw std::runtime_error("the stage " + name + " lists no prefabs");
  // targetPath and propertyPath must be texts. value and referencePath may be absent, which gives
  // an empty text, but a wrong type is refused for them too.
  auto text = [&name](const nlohmann::json& m, const char* key, bool required) -> std::string {
    if (m.contains(key) && m[key].is_string()) return m[key].get<std::string>();
    if (required || m.contains(key))
      throw std::runtime_error("a modification of the stage " + name + " has no text " + key);
    return {};
  };
  // An empty list is allowed and gives a stage without templates; the first faulty entry throws,
  // so no half-read stage is returned.
  for (const auto& p : json["prefabs"]) {
    if (!p.is_object() || !p.contains("key") || !p["key"].is_string() || p["key"].get<std::string>().empty())
      throw std::runtime_error("a prefab of the stage " + name + " has no key");
    std::vector<PrefabModification> modifications;
    if (p.contains("modifications")) {
      if (!p["modifications"].is_array())
        throw std::runtime_error("the modifications of the stage " + name + " are not a list");
      for (const auto& m : p["modifications"]) {
        if (!m.is_object()) throw std::runtime_error("a modification of the stage " + name + " is not an object");
        modifications.emplace_back(text(m, "targetPath", true), text(m, "propertyPath", true), text(m, "value", false),
                                   text(m, "referencePath", false));
      }
    }
    stage->PrefabInformations.emplace_back(p["key"].get<std::string>(), std::move(modifications));
  }
  return stage;
}

}  // namespace boot
