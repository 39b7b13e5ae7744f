#include "foundation/core/JsonNode.h"

#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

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
// into the list or object that is open at the top of the stack.
class TreeBuilder final : public nlohmann::json_sax<nlohmann::json> {
 public:
  JsonValue root;
  std::string error;

  bool null() override { return Put(JsonValue(nullptr)) != nullptr; }
  bool boolean(bool v) override { return Put(JsonValue(v)) != nullptr; }
  bool number_integer(number_integer_t v) override {
    return Put(JsonValue(static_cast<std::int64_t>(v))) != nullptr;
  }
  bool number_unsigned(number_unsigned_t v) override {
    if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return Put(JsonValue(static_cast<std::int64_t>(v))) != nullptr;
    return Put(JsonValue(static_cast<double>(v))) != nullptr;
  }
  bool number_float(number_float_t v, const string_t&) override {
    return Put(JsonValue(static_cast<double>(v))) != nullptr;
  }
  bool string(string_t& v) override { return Put(JsonValue(std::move(v))) != nullptr; }
  bool binary(binary_t&) override { return Put(JsonValue(nullptr)) != nullptr; }
  bool start_object(std::size_t) override {
    m_stack.push_back(Put(JsonValue(JsonObject())));
    return true;
  }
  bool key(string_t& k) override {
    m_pendingKey = std::move(k);
    return true;
  }
  bool end_object() override {
    m_stack.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    m_stack.push_back(Put(JsonValue(JsonArray())));
    return true;
  }
  bool end_array() override {
    m_stack.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    error = ex.what();
    return false;
  }

 private:
  // Pointers on the stack stay valid: only the innermost open container grows.
  JsonValue* Put(JsonValue v) {
    if (m_stack.empty()) {
      root = std::move(v);
      return &root;
    }
    JsonValue* top = m_stack.back();
    if (auto* list = top->As<JsonArray>()) {
      list->push_back(std::move(v));
      return &list->back();
    }
    auto* obj = top->As<JsonObject>();
    // A repeated key is kept as a second entry; lookups find the last one.
    obj->Append(std::move(m_pendingKey), std::move(v));
    return const_cast<JsonValue*>(&obj->Entries().back().second);
  }
  std::vector<JsonValue*> m_stack;
  std::string m_pendingKey;
};

}  // namespace

JsonNode::JsonNode(JsonValue value) {
  auto root = std::make_shared<JsonValue>(std::move(value));
  m_value = root.get();
  m_root = std::move(root);
}

JsonNode JsonNode::Parse(std::string_view json, std::string* error) {
  TreeBuilder builder;
  // A pointer range is the reader's fastest input.
  bool ok = nlohmann::json::sax_parse(json.data(), json.data() + json.size(), &builder);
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

JsonNode::Iterator JsonNode::begin() const { return Iterator(this, 0); }
JsonNode::Iterator JsonNode::end() const {
  const JsonValue* held = Held();
  size_t n = 0;
  if (held) {
    if (auto* l = held->As<JsonArray>()) n = l->size();
    else if (auto* o = held->As<JsonObject>()) n = o->size();
  }
  return Iterator(this, n);
}

JsonNode JsonNode::Iterator::operator*() const {
  const JsonValue* held = m_owner->Held();
  if (auto* l = held->As<JsonArray>()) return JsonNode(m_owner->m_root, &(*l)[m_index]);
  const auto& entry = held->As<JsonObject>()->Entries()[m_index];
  return JsonNode(m_owner->m_root, &entry.second, &entry.first);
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
