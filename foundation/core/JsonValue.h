#pragma once
// The values of a parsed JSON document: none, booleans, 64-bit integers (number text without a
// decimal point), doubles, texts, lists and objects whose entries keep document order. A value may
// also wrap any other C++ value (the script bridge passes colours and vectors this way).
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace foundation {

class JsonValue;
using JsonArray = std::vector<JsonValue>;

// Object entries in document order; lookups are linear for small objects and go through an index
// built on first use for large ones (master-data tables keyed by id).
class JsonObject {
 public:
  using Entry = std::pair<std::string, JsonValue>;

  JsonObject() = default;
  explicit JsonObject(std::vector<Entry> entries);
  JsonObject(const JsonObject& other);
  JsonObject(JsonObject&&) noexcept;
  JsonObject& operator=(const JsonObject& other);
  JsonObject& operator=(JsonObject&&) noexcept;
  ~JsonObject();

  const JsonValue* Find(std::string_view key) const;
  // Adds or replaces the entry for key.
  void Set(std::string key, JsonValue value);
  // Appends without checking for a duplicate key (the parser's path); lookups find the last of
  // repeated keys.
  void Append(std::string key, JsonValue value);
  // Append with the value made in place from `args`; returns the new value.
  template <class... Args>
  JsonValue& Emplace(std::string&& key, Args&&... args);
  void Reserve(size_t count);
  size_t size() const;
  bool empty() const;
  const std::vector<Entry>& Entries() const;

 private:
  struct Index;
  std::vector<Entry> m_entries;
  mutable std::unique_ptr<Index> m_index;
};

class JsonValue {
 public:
  using Variant = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, JsonArray, JsonObject,
                               std::any>;

  JsonValue() : m_v(nullptr) {}
  JsonValue(std::nullptr_t) : m_v(nullptr) {}
  JsonValue(bool b) : m_v(b) {}
  JsonValue(int i) : m_v(static_cast<std::int64_t>(i)) {}
  JsonValue(std::int64_t i) : m_v(i) {}
  JsonValue(double d) : m_v(d) {}
  JsonValue(const char* s) : m_v(std::string(s)) {}
  JsonValue(std::string s) : m_v(std::move(s)) {}
  JsonValue(JsonArray a) : m_v(std::move(a)) {}
  JsonValue(JsonObject o) : m_v(std::move(o)) {}
  // Wraps any other value unchanged.
  static JsonValue Wrap(std::any value) {
    JsonValue v;
    v.m_v = std::move(value);
    return v;
  }

  bool IsNull() const { return std::holds_alternative<std::nullptr_t>(m_v); }
  template <class T>
  bool Is() const { return std::holds_alternative<T>(m_v); }
  template <class T>
  const T* As() const { return std::get_if<T>(&m_v); }
  template <class T>
  T* As() { return std::get_if<T>(&m_v); }
  const Variant& Raw() const { return m_v; }
  Variant& Raw() { return m_v; }

  // Short name of the held kind, for failure messages.
  std::string_view TypeName() const;

 private:
  Variant m_v;
};

inline void JsonObject::Reserve(size_t count) { m_entries.reserve(count); }

template <class... Args>
JsonValue& JsonObject::Emplace(std::string&& key, Args&&... args) {
  m_index.reset();  // string_views into entries may move
  return m_entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::move(key)),
                                std::forward_as_tuple(std::forward<Args>(args)...))
      .second;
}

}  // namespace foundation
