#include "engine/Prefs.h"

#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) {}

bool Prefs::ParseInto(const std::string& text, std::map<std::string, Value>& out) const {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  for (auto& [k, v] : j.items()) {
    if (v.is_string()) out[k] = v.get<std::string>();
    else if (v.is_number_integer()) out[k] = v.get<int>();
    else if (v.is_number()) out[k] = v.get<float>();
    else return false;
  }
  return true;
}

bool Prefs::Load() {
  values_.clear();
  dirty_ = false;
  const auto backup = std::filesystem::path(file_.string() + ".bak");
  auto text = Files::ReadFile(file_);
  if (!text) {
    if (!Files::Exists(backup)) return true;  // first start
    Log::Warn("preferences file {} is missing; reading its backup", file_.filename().string());
  } else {
    std::map<std::string, Value> parsed;
    if (ParseInto(*text, parsed)) {
      values_ = std::move(parsed);
      return true;
    }
    Log::Error("preferences file {} is corrupt; reading its backup", file_.filename().string());
  }
  auto old = Files::ReadFile(backup);
  std::map<std::string, Value> parsed;
  if (old && ParseInto(*old, parsed)) {
    values_ = std::move(parsed);
    return true;
  }
  Log::Error("no readable preferences in {}", file_.parent_path().string());
  return false;
}

bool Prefs::Save() {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values_) {
    const std::string& key = k;  // structured bindings cannot be captured by every compiler
    std::visit([&](auto& x) { j[key] = x; }, v);
  }
  const std::string text = j.dump();
  if (!Files::WriteFileAtomic(file_, text)) return false;
  // The backup is the same good content, read when the main file is later found damaged.
  Files::WriteFileAtomic(file_.string() + ".bak", text);
  dirty_ = false;
  return true;
}

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) > 0; }

void Prefs::DeleteKey(const std::string& key) { dirty_ |= values_.erase(key) > 0; }

void Prefs::DeleteAll() {
  dirty_ |= !values_.empty();
  values_.clear();
}

std::vector<std::string> Prefs::Keys() const {
  std::vector<std::string> out;
  for (auto& [k, v] : values_) out.push_back(k);
  return out;
}

void Prefs::SetString(const std::string& key, const std::string& value) { values_[key] = value; dirty_ = true; }
void Prefs::SetInt(const std::string& key, int value) { values_[key] = value; dirty_ = true; }
void Prefs::SetFloat(const std::string& key, float value) { values_[key] = value; dirty_ = true; }

std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

int Prefs::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

float Prefs::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  return fallback;
}

}  // namespace engine
