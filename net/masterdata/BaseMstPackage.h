#pragma once
// The master-data record interface, the table interface and the table base that every table class
// derives from. A table keeps its records in the order of the lines of its text, keyed by primary key;
// lookups by lookup key scan it and keep only records valid at the asked instant, drawing one by weight
// when several share a key. Records are shared, so a record a caller holds outlives a reload of its table.
//
// A record kind T is a plain class with a field table (foundation Reflect) and a static kTypeName,
// deriving from IMst.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Extensions.h"
#include "foundation/core/JsonNode.h"
#include "foundation/core/JsonWriter.h"
#include "net/masterdata/MstTableText.h"

namespace net {

using foundation::DateTime;

class IMst {
 public:
  virtual ~IMst() = default;
  // The lookup key; several records of a table may share it.
  virtual std::string GetKey() const = 0;
  // The weight when one record is drawn among those sharing a key.
  virtual int GetWeight() const = 0;
  // Whether the record is in force at the UTC instant `now`.
  virtual bool IsValid(DateTime now) const = 0;
};

// Start inclusive, end exclusive.
inline bool IsInPeriod(DateTime start, DateTime end, DateTime now) { return start <= now && now < end; }

// The instant a lookup is made for: `dt`, or the current UTC time for the zero date-time.
inline DateTime LookupInstant(DateTime dt) { return dt.ticks == 0 ? foundation::UtcClock::Now() : dt; }

// The random source of the draws: the current engine's seeded generator.
foundation::RandomExtensions::RangeSource MstRandomRange();

class IMstPackage {
 public:
  virtual ~IMstPackage() = default;
  // The record type's name ("MstItem"): the table's name and its file's stem.
  virtual std::string_view ImportType() const = 0;
  // The table class's name ("MstItemPackage").
  virtual std::string Name() const = 0;
  virtual int Count() const = 0;
  virtual void Clear() = 0;
  virtual void Deserialize(std::string_view json) = 0;
  // The table text last read; none before the first successful read.
  virtual const std::optional<std::string>& Serialize() const = 0;
  virtual bool ContainsKey(std::string_view key) const = 0;
  virtual std::shared_ptr<IMst> GetMst(std::string_view key, DateTime dt) const = 0;
  virtual std::shared_ptr<IMst> GetPrimaryMst(std::string_view primaryKey) const = 0;
  // The record chosen by a lookup, as a JSON object of its fields without the dates; none when no record.
  virtual std::optional<std::string> GetJson(std::string_view key, DateTime dt) const = 0;
};

template <class T>
class BaseMstPackage : public IMstPackage {
  static_assert(std::is_base_of_v<IMst, T>, "a master record derives from IMst");

 public:
  using Record = T;
  using Entry = std::pair<std::string, std::shared_ptr<T>>;

  static std::string ClassName() { return std::string(T::kTypeName) + "Package"; }

  std::string_view ImportType() const override { return T::kTypeName; }
  std::string Name() const override { return ClassName(); }
  int Count() const override { return static_cast<int>(m_entries.size()); }
  void Clear() override {
    m_entries.clear();
    m_index.clear();
  }
  const std::optional<std::string>& Serialize() const override { return m_sourceJson; }

  // Replaces the records from a table text. An empty text is refused (logged) and changes nothing; a
  // text whose first line does not open a table leaves the table empty.
  void Deserialize(std::string_view json) override {
    if (json.empty()) {
      engine::Log::Error("Deserialize:{} failed.", Name());
      return;
    }
    m_sourceJson = std::string(json);
    Clear();
    ReadTableLines(
        json, [this](std::string primaryKey, std::string_view recordJson) { Add(std::move(primaryKey), recordJson); });
  }

  // Adds the record read from one-line JSON object text; a primary key already held keeps its first
  // record (warned), and text that is no JSON object is skipped (warned).
  void Add(std::string primaryKey, std::string_view json) {
    if (m_index.count(primaryKey)) {
      engine::Log::Warn("{}: {} already exist.", Name(), primaryKey);
      return;
    }
    std::string error;
    foundation::JsonNode node = foundation::JsonNode::Parse(json, &error);
    if (!error.empty() || !node.AsDictionary()) {
      engine::Log::Warn("{}: the record {} is not a JSON object; skipped", Name(), primaryKey);
      return;
    }
    auto record = std::make_shared<T>();
    try {
      foundation::detail::ReadInto(*record, node);
    } catch (const std::exception& e) {
      engine::Log::Warn("{}: the record {} does not convert ({}); skipped", Name(), primaryKey, e.what());
      return;
    }
    m_index.emplace(primaryKey, m_entries.size());
    m_entries.emplace_back(std::move(primaryKey), std::move(record));
  }

  // The valid records with that key, one drawn by weight; null when none is valid at `dt` (zero: now).
  std::shared_ptr<T> Get(std::string_view key, DateTime dt = {}) const {
    DateTime now = LookupInstant(dt);
    std::vector<const std::shared_ptr<T>*> candidates;
    std::vector<int> weights;
    for (const auto& [pk, record] : m_entries) {
      if (record->GetKey() == key && record->IsValid(now)) {
        candidates.push_back(&record);
        weights.push_back(record->GetWeight());
      }
    }
    if (candidates.empty()) return nullptr;
    int index = foundation::RandomExtensions::WeightedRandom(weights, MstRandomRange());
    return *candidates[static_cast<std::size_t>(index)];
  }
  std::shared_ptr<T> operator[](std::string_view key) const { return Get(key); }

  // The record stored under the primary key, valid or not.
  std::shared_ptr<T> GetPrimary(std::string_view primaryKey) const {
    auto it = m_index.find(std::string(primaryKey));
    return it == m_index.end() ? nullptr : m_entries[it->second].second;
  }

  // The records in table order, by primary key.
  const std::vector<Entry>& Dictionary() const { return m_entries; }
  // The record at a position of the table order; null outside it.
  std::shared_ptr<T> At(std::size_t position) const {
    return position < m_entries.size() ? m_entries[position].second : nullptr;
  }

  bool ContainsKey(std::string_view key) const override {
    DateTime now = LookupInstant({});
    for (const auto& [pk, record] : m_entries)
      if (record->GetKey() == key && record->IsValid(now)) return true;
    return false;
  }
  std::shared_ptr<IMst> GetMst(std::string_view key, DateTime dt) const override { return Get(key, dt); }
  std::shared_ptr<IMst> GetPrimaryMst(std::string_view primaryKey) const override { return GetPrimary(primaryKey); }

  std::optional<std::string> GetJson(std::string_view key, DateTime dt) const override {
    auto record = Get(key, dt);
    if (!record) return std::nullopt;
    std::string out = "{";
    bool first = true;
    foundation::ForEachField<T>([&](auto field) {
      using M = typename decltype(field)::Member;
      if constexpr (!std::is_same_v<M, DateTime>) {
        if (!first) out += ',';
        first = false;
        foundation::WriteJsonString(out, field.name);
        out += ':';
        foundation::WriteJson(out, (*record).*(field.ptr));
      }
    });
    out += '}';
    return out;
  }

 private:
  std::optional<std::string> m_sourceJson;
  std::vector<Entry> m_entries;
  std::unordered_map<std::string, std::size_t> m_index;
};

}  // namespace net
