#include "foundation/core/JsonNode.h"

#include <algorithm>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "foundation/core/JsonReader.h"

namespace foundation {

// ---- JsonObject ----

struct JsonObject::Index {
  std::unordered_map<std::string_view, size_t> positions;
};

namespace {
constexpr size_t kIndexThreshold = 12;
}

JsonObject::JsonObject(std::vector<Entry> entries) : m_entries(std::move(entries)) {}
JsonObject::JsonObject(const JsonObject& other) : m_entries(other.m_entries) {}
JsonObject& JsonObject::operator=(const JsonObject& other) {
  if (this != &other) {
    m_entries = other.m_entries;
    m_index.reset();
  }
  return *this;
}
JsonObject::JsonObject(JsonObject&&) noexcept = default;
JsonObject& JsonObject::operator=(JsonObject&&) noexcept = default;
JsonObject::~JsonObject() = default;

const JsonValue* JsonObject::Find(std::string_view key) const {
  if (m_entries.size() < kIndexThreshold) {
    // From the back, so that of repeated keys the last one counts, as with the index.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
      if (it->first == key) return &it->second;
    return nullptr;
  }
  if (!m_index) {
    m_index = std::make_unique<Index>();
    m_index->positions.reserve(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) m_index->positions[m_entries[i].first] = i;
  }
  auto it = m_index->positions.find(key);
  return it == m_index->positions.end() ? nullptr : &m_entries[it->second].second;
}

void JsonObject::Set(std::string key, JsonValue value) {
  for (auto& [k, v] : m_entries) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  Append(std::move(key), std::move(value));
}

void JsonObject::Append(std::string key, JsonValue value) {
  m_entries.emplace_back(std::move(key), std::move(value));
  m_index.reset();  // string_views into entries may have moved
}

size_t JsonObject::size() const { return m_entries.size(); }
bool JsonObject::empty() const { return m_entries.empty(); }
const std::vector<JsonObject::Entry>& JsonObject::Entries() const { return m_entries; }

std::string_view JsonValue::TypeName() const {
  switch (m_v.index()) {
    case 0: return "null";
    case 1: return "Boolean";
    case 2: return "Int64";
    case 3: return "Double";
    case 4: return "String";
    case 5: return "List";
    case 6: return "Dictionary";
    default: return "Object";
  }
}

// ---- parsing ----

namespace {

// Builds the tree straight from the reader's events, so a document is read in one pass: each value goes
// into the list or object that is open at the top of the stack, made in place there.
//
// Allocation is what costs here, so: a new container reserves the size of the last container closed at
// the same depth (the rows of a master-data table all have the same shape, so that is usually exact);
// and texts are copied out of the reader's buffer rather than moved, which keeps the buffer's capacity
// for the next text and gives the copy one allocation of the right size.
class TreeBuilder final : public nlohmann::json_sax<nlohmann::json> {
 public:
  JsonValue root;
  std::string error;

  bool null() override { return Put(nullptr); }
  bool boolean(bool v) override { return Put(v); }
  bool number_integer(number_integer_t v) override { return Put(static_cast<std::int64_t>(v)); }
  bool number_unsigned(number_unsigned_t v) override {
    if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return Put(static_cast<std::int64_t>(v));
    return Put(static_cast<double>(v));
  }
  bool number_float(number_float_t v, const string_t&) override { return Put(static_cast<double>(v)); }
  bool string(string_t& v) override { return Put(std::string(v)); }
  bool binary(binary_t&) override { return Put(nullptr); }
  bool start_object(std::size_t) override {
    JsonObject& obj = *Emplace(JsonObject())->As<JsonObject>();
    obj.Reserve(Hint());
    m_stack.push_back({&obj, nullptr});
    return true;
  }
  bool key(string_t& k) override {
    m_pendingKey = k;  // a copy, as with texts: the reader keeps its buffer
    return true;
  }
  bool end_object() override {
    Close(m_stack.back().object->size());
    return true;
  }
  bool start_array(std::size_t) override {
    JsonArray& list = *Emplace(JsonArray())->As<JsonArray>();
    list.reserve(Hint());
    m_stack.push_back({nullptr, &list});
    return true;
  }
  bool end_array() override {
    Close(m_stack.back().list->size());
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    error = ex.what();
    return false;
  }

 private:
  struct Open {
    JsonObject* object;
    JsonArray* list;
  };

  template <class T>
  bool Put(T&& v) {
    Emplace(std::forward<T>(v));
    return true;
  }
  // Pointers on the stack stay valid: only the innermost open container grows.
  template <class T>
  JsonValue* Emplace(T&& v) {
    if (m_stack.empty()) {
      root = JsonValue(std::forward<T>(v));
      return &root;
    }
    const Open& top = m_stack.back();
    if (top.list) return &top.list->emplace_back(std::forward<T>(v));
    // A repeated key is kept as a second entry; lookups find the last one.
    return &top.object->Emplace(std::move(m_pendingKey), std::forward<T>(v));
  }
  // Capped, so one long table does not make every later list at its depth reserve as much.
  size_t Hint() const {
    constexpr size_t kMaxHint = 256;
    return m_stack.size() < m_sizeHints.size() ? std::min(m_sizeHints[m_stack.size()], kMaxHint) : 0;
  }
  void Close(size_t size) {
    m_stack.pop_back();
    if (m_sizeHints.size() <= m_stack.size()) m_sizeHints.resize(m_stack.size() + 1);
    m_sizeHints[m_stack.size()] = size;
  }

  std::vector<Open> m_stack;
  std::vector<size_t> m_sizeHints;  // by depth: the size of the container last closed there
  std::string m_pendingKey;
};

// The reader's inner loop, with everything it calls inlined into it: left to the compiler's budget for
// this file, the per-character append of the reader's lexer stays a call, which cost a fifth of the time.
[[gnu::flatten]] bool ReadInto(std::string_view json, TreeBuilder& builder) {
  // A pointer range is the reader's fastest input.
  return nlohmann::json::sax_parse(json.data(), json.data() + json.size(), &builder);
}

}  // namespace

JsonNode::JsonNode(JsonValue value) {
  auto root = std::make_shared<JsonValue>(std::move(value));
  m_value = root.get();
  m_root = std::move(root);
}

JsonNode JsonNode::Parse(std::string_view json, std::string* error) {
  // Well-formed text goes the quick way; the full reader takes what is left and names its faults.
  // The tree is read straight into the node's shared root.
  auto root = std::make_shared<JsonValue>();
  if (detail::ReadJsonQuick(json, *root)) {
    if (error) error->clear();
    const JsonValue* value = root.get();
    return JsonNode(std::move(root), value);
  }
  TreeBuilder builder;
  bool ok = ReadInto(json, builder);
  if (!ok) {
    if (error) *error = builder.error.empty() ? "malformed JSON" : builder.error;
    return JsonNode();
  }
  if (error) error->clear();
  return JsonNode(std::move(builder.root));
}

// ---- navigation ----

JsonNode JsonNode::operator[](size_t index) const {
  const JsonValue* held = Held();
  if (!held || held->IsNull()) throw NullReferenceException("JsonNode holds no value.");
  const JsonArray* list = held->As<JsonArray>();
  if (!list) throw InvalidOperationException(fmt::format("Object is not IList : {}", TypeName()));
  if (index >= list->size())
    throw std::out_of_range(fmt::format("Index {} was out of range of a list of {}.", index, list->size()));
  return JsonNode(m_root, &(*list)[index]);
}

JsonNode JsonNode::operator[](std::string_view key) const {
  const JsonValue* held = Held();
  if (!held || held->IsNull()) throw NullReferenceException("JsonNode holds no value.");
  const JsonObject* obj = held->As<JsonObject>();
  if (!obj) throw InvalidOperationException(fmt::format("Object is not IDictionary : {}", TypeName()));
  return JsonNode(m_root, obj->Find(key));
}

int JsonNode::Count() const {
  const JsonValue* held = Held();
  if (!held) return 0;
  if (auto* l = held->As<JsonArray>()) return static_cast<int>(l->size());
  if (auto* o = held->As<JsonObject>()) return static_cast<int>(o->size());
  return 0;
}

bool JsonNode::ContainsKey(std::string_view key) const {
  const JsonObject* obj = AsDictionary();
  return obj && obj->Find(key) != nullptr;
}

bool JsonNode::IsValue() const {
  const JsonValue* held = Held();
  if (!held) {
    if (m_entryKey) return false;
    throw NullReferenceException("JsonNode holds no value.");
  }
  if (held->IsNull()) throw NullReferenceException("JsonNode holds no value.");
  return held->Is<bool>() || held->Is<std::int64_t>() || held->Is<double>();
}

const JsonArray* JsonNode::AsList() const {
  const JsonValue* held = Held();
  return held ? held->As<JsonArray>() : nullptr;
}

const JsonObject* JsonNode::AsDictionary() const {
  const JsonValue* held = Held();
  return held ? held->As<JsonObject>() : nullptr;
}

std::optional<std::string> JsonNode::Key() const {
  if (!m_entryKey) return std::nullopt;
  return *m_entryKey;
}

JsonNode JsonNode::Value() const {
  if (!m_entryKey) return JsonNode();
  return JsonNode(m_root, m_value);
}

void JsonNode::Dispose() {
  m_root.reset();
  m_value = nullptr;
  m_entryKey = nullptr;
}

std::string_view JsonNode::TypeName() const {
  if (m_entryKey) return "KeyValuePair";
  if (!m_value) return "null";
  return m_value->TypeName();
}

std::string JsonNode::TextForm() const {
  const JsonValue* held = Held();
  if (!held) return std::string(TypeName());
  if (auto* s = held->As<std::string>()) return *s;
  if (auto* i = held->As<std::int64_t>()) return fmt::format("{}", *i);
  if (auto* d = held->As<double>()) return fmt::format("{}", *d);
  if (auto* b = held->As<bool>()) return *b ? "true" : "false";
  return std::string(TypeName());
}

JsonNode::Iterator JsonNode::begin() const { return Iterator(m_root, Held(), 0); }
JsonNode::Iterator JsonNode::end() const {
  const JsonValue* held = Held();
  size_t n = 0;
  if (held) {
    if (auto* l = held->As<JsonArray>()) n = l->size();
    else if (auto* o = held->As<JsonObject>()) n = o->size();
  }
  return Iterator(m_root, held, n);
}

JsonNode JsonNode::Iterator::operator*() const {
  if (auto* l = m_container->As<JsonArray>()) return JsonNode(m_root, &(*l)[m_index]);
  const auto& entry = m_container->As<JsonObject>()->Entries()[m_index];
  return JsonNode(m_root, &entry.second, &entry.first);
}

// ---- text parsing (locale-independent) ----

namespace detail {

namespace {
std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}
}  // namespace

std::optional<bool> ParseBool(std::string_view text) {
  text = TrimSpaces(text);
  auto eq = [&](std::string_view w) {
    if (text.size() != w.size()) return false;
    for (size_t i = 0; i < w.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != w[i]) return false;
    return true;
  };
  if (eq("true")) return true;
  if (eq("false")) return false;
  return std::nullopt;
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  text = TrimSpaces(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  std::int64_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

std::optional<double> ParseDouble(std::string_view text) {
  text = TrimSpaces(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  double v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

}  // namespace detail
}  // namespace foundation
