#pragma once
// JsonNode wraps one value of a parsed JSON document and converts it on demand into typed values and
// records. Nodes are cheap views: indexing and enumeration make new nodes over the same shared
// document, nothing is copied. Conversion follows fixed rules: a held none fails, numbers convert
// within the target's range (out of range gives the target's zero, floating to integer rounds halves
// to even), texts parse without regard to the locale, an enumeration reads its value name, records are
// filled member by member from an object (members without a key keep their constructed values).
#include <any>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Math.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/JsonValue.h"
#include "foundation/core/Reflect.h"

namespace foundation {

class JsonNode {
 public:
  JsonNode() = default;
  explicit JsonNode(JsonValue value);
  // Parses JSON text; malformed text gives a node holding none (error set when given).
  static JsonNode Parse(std::string_view json, std::string* error = nullptr);

  // Navigation. A list index outside the list throws std::out_of_range; indexing a node of the wrong
  // kind throws InvalidOperationException ("Object is not IList : " / "Object is not IDictionary : ").
  JsonNode operator[](size_t index) const;
  JsonNode operator[](int index) const { return (*this)[static_cast<size_t>(index < 0 ? SIZE_MAX : index)]; }
  JsonNode operator[](std::string_view key) const;
  JsonNode operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  JsonNode operator[](const std::string& key) const { return (*this)[std::string_view(key)]; }
  int Count() const;
  bool ContainsKey(std::string_view key) const;

  bool IsNone() const { return m_value == nullptr || (!m_entryKey && m_value->IsNull()); }
  // Exact type of the held value (std::string for a JSON text, std::int64_t, double, bool, JsonArray,
  // JsonObject, or the type of a wrapped value).
  template <class T>
  bool IsType() const;
  // A boolean or a number; a text is not. Fails on none.
  bool IsValue() const;
  const JsonArray* AsList() const;
  const JsonObject* AsDictionary() const;
  // The held value; none for an empty node or an entry.
  const JsonValue* Obj() const { return m_entryKey ? nullptr : m_value; }
  // For a node enumerated from an object: the entry's key and its value.
  std::optional<std::string> Key() const;
  JsonNode Value() const;
  void Dispose();

  // Conversion. Get throws NullReferenceException on a held none and whatever a nested conversion
  // throws; GetNoException turns any failure (and none) into the default.
  template <class T>
  T Get() const;
  template <class T>
  T GetNoException(T defaultValue) const;

  // The held value's text form (numbers in the invariant form, a list or object gives its type name).
  std::string TextForm() const;
  std::string_view TypeName() const;

  class Iterator;
  Iterator begin() const;
  Iterator end() const;

 private:
  JsonNode(std::shared_ptr<const JsonValue> root, const JsonValue* value, const std::string* entryKey = nullptr)
      : m_root(std::move(root)), m_value(value), m_entryKey(entryKey) {}
  const JsonValue* Held() const { return m_entryKey ? nullptr : m_value; }

  std::shared_ptr<const JsonValue> m_root;
  const JsonValue* m_value = nullptr;
  const std::string* m_entryKey = nullptr;
};

// Holds the document and the enumerated container itself, not the node it came from, so an iterator of
// a temporary node (node["list"].begin()) stays valid.
class JsonNode::Iterator {
 public:
  using value_type = JsonNode;
  using difference_type = std::ptrdiff_t;
  Iterator() = default;
  Iterator(std::shared_ptr<const JsonValue> root, const JsonValue* container, size_t index)
      : m_root(std::move(root)), m_container(container), m_index(index) {}
  JsonNode operator*() const;
  Iterator& operator++() {
    ++m_index;
    return *this;
  }
  bool operator==(const Iterator& o) const { return m_index == o.m_index; }

 private:
  std::shared_ptr<const JsonValue> m_root;
  const JsonValue* m_container = nullptr;
  size_t m_index = 0;
};

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class U>
struct IsStringMap<std::map<std::string, U>> : std::true_type {};

template <class T>
constexpr bool IsIndexedValue =
    std::is_same_v<T, engine::Vector2> || std::is_same_v<T, engine::Vector3> ||
    std::is_same_v<T, engine::Vector2Int> || std::is_same_v<T, engine::Color>;

// Number conversions that give the target's zero when the value does not fit.
template <class T>
T FromInteger(std::int64_t v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v != 0;
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(v);
  } else {
    if constexpr (std::is_unsigned_v<T>) {
      if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<T>::max()) return T{};
    } else {
      if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
        return T{};
    }
    return static_cast<T>(v);
  }
}

template <class T>
T FromDouble(double d) {
  if constexpr (std::is_same_v<T, bool>) {
    return d != 0.0;
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(d);
  } else {
    if (!std::isfinite(d)) return T{};
    double r = std::nearbyint(d);  // halves to even under the default rounding mode
    // 2^63 and beyond do not fit any 64-bit target.
    if (r < -9.2233720368547758e18 || r >= 9.2233720368547758e18) return T{};
    return FromInteger<T>(static_cast<std::int64_t>(r));
  }
}

std::optional<bool> ParseBool(std::string_view text);
std::optional<std::int64_t> ParseInteger(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

template <class T>
T FromText(const std::string& s) {
  if constexpr (std::is_same_v<T, bool>) {
    return ParseBool(s).value_or(false);
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(ParseDouble(s).value_or(0.0));
  } else {
    auto v = ParseInteger(s);
    return v ? FromInteger<T>(*v) : T{};
  }
}

template <class T>
T ConvertNumber(const JsonValue& v) {
  if (auto* i = v.As<std::int64_t>()) return FromInteger<T>(*i);
  if (auto* d = v.As<double>()) return FromDouble<T>(*d);
  if (auto* b = v.As<bool>()) return static_cast<T>(*b ? 1 : 0);
  if (auto* s = v.As<std::string>()) return FromText<T>(*s);
  return T{};
}

template <class T>
void ReadInto(T& target, const JsonNode& node);

template <class T>
T Convert(const JsonNode& node) {
  const JsonValue* held = node.Obj();
  if constexpr (std::is_same_v<T, JsonNode>) {
    return node;
  } else {
    if (node.IsNone()) throw NullReferenceException("JsonNode holds no value.");
    if (held) {
      if (auto* any = held->As<std::any>()) {
        if (auto* exact = std::any_cast<T>(any)) return *exact;
      }
    }
    if constexpr (std::is_same_v<T, std::string>) {
      return node.TextForm();
    } else if constexpr (std::is_same_v<T, JsonValue>) {
      return held ? *held : JsonValue();
    } else if constexpr (std::is_same_v<T, JsonObject> || std::is_same_v<T, JsonArray>) {
      if (held)
        if (auto* x = held->As<T>()) return *x;
      return T{};
    } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T>) {
      return held ? ConvertNumber<T>(*held) : T{};
    } else if constexpr (std::is_enum_v<T>) {
      T out{};
      if (held)
        if (auto* s = held->As<std::string>()) EnumFromName(std::string_view(*s), out);
      return out;
    } else if constexpr (std::is_same_v<T, DateTime>) {
      if (held)
        if (auto* s = held->As<std::string>())
          if (auto dt = DateTime::Parse(*s)) return dt->ToUniversalTime();
      return DateTime{};
    } else if constexpr (std::is_same_v<T, TimeSpan>) {
      if (held)
        if (auto* s = held->As<std::string>())
          if (auto ts = TimeSpan::Parse(*s)) return *ts;
      return TimeSpan{};
    } else if constexpr (std::is_same_v<T, engine::Rect>) {
      if (!node.AsList()) return T{};
      return engine::Rect(node[0].template Get<float>(), node[1].template Get<float>(),
                          node[2].template Get<float>(), node[3].template Get<float>());
    } else if constexpr (IsIndexedValue<T>) {
      // Filled by index from 0; an element past the type's components fails.
      T out{};
      if constexpr (std::is_same_v<T, engine::Color>) out = engine::Color(0, 0, 0, 0);
      const JsonArray* list = node.AsList();
      if (!list) return out;
      for (size_t i = 0; i < list->size(); ++i) {
        if constexpr (std::is_same_v<T, engine::Color>) {
          float c = node[i].template Get<float>();
          if (i == 0) out.r = c; else if (i == 1) out.g = c; else if (i == 2) out.b = c; else if (i == 3) out.a = c;
          else throw std::out_of_range("Index was outside the bounds of the colour.");
        } else if constexpr (std::is_same_v<T, engine::Vector2Int>) {
          int c = node[i].template Get<int>();
          if (i == 0) out.x = c; else if (i == 1) out.y = c;
          else throw std::out_of_range("Index was outside the bounds of the vector.");
        } else {
          float c = node[i].template Get<float>();
          if (i == 0) out.x = c; else if (i == 1) out.y = c;
          else if constexpr (std::is_same_v<T, engine::Vector3>) {
            if (i == 2) out.z = c; else throw std::out_of_range("Index was outside the bounds of the vector.");
          } else throw std::out_of_range("Index was outside the bounds of the vector.");
        }
      }
      return out;
    } else if constexpr (IsVector<T>::value) {
      T out;
      if (const JsonArray* list = node.AsList()) {
        out.reserve(list->size());
        for (size_t i = 0; i < list->size(); ++i) out.push_back(node[i].template Get<typename T::value_type>());
      }
      return out;
    } else if constexpr (IsStringMap<T>::value) {
      T out;
      if (node.AsDictionary())
        for (JsonNode entry : node) out.emplace(*entry.Key(), entry.Value().template Get<typename T::mapped_type>());
      return out;
    } else if constexpr (Record<T>) {
      T out{};
      ReadInto(out, node);
      return out;
    } else {
      static_assert(sizeof(T) == 0, "JsonNode cannot convert to this type");
    }
  }
}

// Overwrites the record's fields that the object names (exact, case-sensitive); nested records are
// filled in place, so their own set-up (a parent link) stays. Other values are converted as by Get.
template <class T>
void ReadInto(T& target, const JsonNode& node) {
  if constexpr (Record<T>) {
    if (node.IsNone()) throw NullReferenceException("JsonNode holds no value.");
    if (!node.AsDictionary()) return;
    ForEachField<T>([&](auto field) {
      using M = typename decltype(field)::Member;
      if (!node.ContainsKey(field.name)) return;
      JsonNode child = node[field.name];
      if constexpr (Record<M>) {
        ReadInto(target.*(field.ptr), child);
      } else {
        target.*(field.ptr) = child.template Get<M>();
      }
    });
  } else {
    target = Convert<T>(node);
  }
}

}  // namespace detail

template <class T>
bool JsonNode::IsType() const {
  const JsonValue* held = Held();
  if (!held) {
    if (m_entryKey) return false;
    throw NullReferenceException("JsonNode holds no value.");
  }
  if (held->IsNull()) throw NullReferenceException("JsonNode holds no value.");
  if constexpr (std::is_same_v<T, std::nullptr_t>) {
    return false;
  } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int64_t> || std::is_same_v<T, double> ||
                       std::is_same_v<T, std::string> || std::is_same_v<T, JsonArray> ||
                       std::is_same_v<T, JsonObject>) {
    return held->Is<T>();
  } else {
    auto* any = held->As<std::any>();
    return any && any->type() == typeid(T);
  }
}

template <class T>
T JsonNode::Get() const {
  return detail::Convert<T>(*this);
}

template <class T>
T JsonNode::GetNoException(T defaultValue) const {
  try {
    if (IsNone()) return defaultValue;
    return detail::Convert<T>(*this);
  } catch (...) {
    return defaultValue;
  }
}

// Reads a record from JSON text, overwriting the fields that the text names. Throws on malformed text.
template <class T>
void FromJsonOverwrite(std::string_view json, T& target) {
  std::string error;
  JsonNode node = JsonNode::Parse(json, &error);
  if (!error.empty()) throw InvalidOperationException("JSON parse error: " + error);
  detail::ReadInto(target, node);
}

}  // namespace foundation
