/*
 * Turns catalogue JSON into an immutable lookup table and answers queries by key, label and bundle
 * name. Load reads the file and hands its text to Parse, which checks every field while filling
 * the catalogue. The helpers throw on bad input, and Parse turns the exception into an error text
 * and a null result, so a caller gets a fully checked catalogue or none. The query methods return
 * pointers into the catalogue's own vectors, so those pointers must not outlive it.
 */
#include "engine/assets/Catalog.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include "engine/Files.h"

namespace engine {

namespace {

// The extension is lower-cased first, so "Heart.PNG" gives "sprite". An unknown or absent
// extension gives an empty type, which Parse accepts.
std::string TypeFromPath(const std::string& path) {
  auto ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return "sprite";
  if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") return "font";
  if (ext == ".txt" || ext == ".json" || ext == ".bytes" || ext == ".js") return "text";
  return "";
}

// An absent member gives an empty vector, by which Parse knows to keep the field's default; a
// present one must have exactly `count` elements.
std::vector<float> Floats(const nlohmann::json& j, const char* name, std::size_t count) {
  std::vector<float> out;
  if (!j.contains(name)) return out;
  const auto& a = j.at(name);
  if (!a.is_array() || a.size() != count) throw std::runtime_error(std::string("'") + name + "' needs " + std::to_string(count) + " numbers");
  for (auto& v : a) out.push_back(v.get<float>());
  return out;
}

// A bundle's byte count: a whole number from 0 up. A number written with a fraction or an exponent is
// taken only when it is whole and within range, checked before the conversion (1e46 would overflow it).
std::int64_t BundleSize(const nlohmann::json& bundle) {
  if (!bundle.contains("size")) return 0;
  const auto& size = bundle.at("size");
  const std::string name = bundle.value("name", std::string());
  if (size.is_number_integer()) {
    // Integers above the signed maximum are held as unsigned and would turn negative in the cast
    // below. Negative integers pass here and are refused by Parse.
    if (size.is_number_unsigned() && size.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      throw std::runtime_error("size of bundle '" + name + "' is out of range");
    return size.get<std::int64_t>();
  }
  if (!size.is_number_float()) throw std::runtime_error("size of bundle '" + name + "' is not a number");
  // For example 2048.0 and 2.048e3 give 2048, while 2.5 is refused.
  const double d = size.get<double>();
  // 2^63 is the first double above the range; every double below it converts.
  if (!(d >= 0 && d < 9223372036854775808.0) || d != std::floor(d))
    throw std::runtime_error("size of bundle '" + name + "' is not a whole number of bytes in range");
  return static_cast<std::int64_t>(d);
}

}  // namespace

bool CatalogEntry::HasLabel(const std::string& label) const {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

bool Catalog::IsSafeRelativePath(const std::string& relative) {
  if (relative.empty() || relative.find('\\') != std::string::npos || relative.find('\0') != std::string::npos)
    return false;
  std::filesystem::path p(relative);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // Whole path parts are compared, so "a/../b" is refused but "a..b" is allowed.
  for (auto& part : p)
    if (part == "..") return false;
  return true;
}

std::shared_ptr<Catalog> Catalog::Parse(const std::string& text, std::string& error) {
  auto cat = std::make_shared<Catalog>();
  try {
    auto j = nlohmann::json::parse(text);
    if (!j.is_object()) throw std::runtime_error("not a JSON object");
    cat->version_ = j.value("version", std::string());
    cat->remoteHashFile_ = j.value("remoteHashFile", std::string());
    if (!cat->remoteHashFile_.empty() && !IsSafeRelativePath(cat->remoteHashFile_))
      throw std::runtime_error("unsafe remote hash file name '" + cat->remoteHashFile_ + "'");
    // Bundles are read before entries, whatever their order in the file, because each entry's
    // bundle name is checked against this set.
    std::unordered_set<std::string> bundleNames;
    for (auto& b : j.value("bundles", nlohmann::json::array())) {
      CatalogBundle bundle;
      bundle.name = b.at("name").get<std::string>();
      bundle.size = BundleSize(b);
      bundle.hash = b.value("hash", std::string());
      if (!IsSafeRelativePath(bundle.name) || bundle.name.find('/') != std::string::npos)
        throw std::runtime_error("unsafe bundle name '" + bundle.name + "'");
      // Hash and name are checked joined, as in "9f1c-icons.zip"; a hash of "../x" would give
      // "../x-icons.zip" and is refused. A bundle without a hash skips this.
      if (!bundle.hash.empty() && !IsSafeRelativePath(bundle.hash + "-" + bundle.name))
        throw std::runtime_error("unsafe hash of bundle '" + bundle.name + "'");
      if (bundle.size < 0) throw std::runtime_error("negative size of bundle '" + bundle.name + "'");
      if (!bundleNames.insert(bundle.name).second) throw std::runtime_error("bundle '" + bundle.name + "' listed twice");
      cat->bundles_.push_back(std::move(bundle));
    }
    for (auto& e : j.value("entries", nlohmann::json::array())) {
      CatalogEntry entry;
      entry.key = e.at("key").get<std::string>();
      if (entry.key.empty()) throw std::runtime_error("an entry has an empty key");
      entry.bundle = e.value("bundle", std::string());
      // The path must be settled before the type, whose default comes from it: an entry with only
      // the key "ItemIcon/heart.png" gets that path and the type "sprite".
      entry.path = e.value("path", entry.key);
      entry.type = e.value("type", TypeFromPath(entry.path));
      entry.templateName = e.value("template", entry.key);
      for (auto& l : e.value("labels", nlohmann::json::array())) entry.labels.push_back(l.get<std::string>());
      if (!entry.bundle.empty() && !bundleNames.count(entry.bundle))
        throw std::runtime_error("entry '" + entry.key + "' names the unknown bundle '" + entry.bundle + "'");
      // A template's path is kept unchecked, so code may rely on a path staying inside its folder
      // only for the other types.
      if (entry.type != "template" && !IsSafeRelativePath(entry.path))
        throw std::runtime_error("entry '" + entry.key + "' has the unsafe path '" + entry.path + "'");
      if (auto v = Floats(e, "size", 2); !v.empty()) entry.size = Vector2{v[0], v[1]};
      if (auto v = Floats(e, "border", 4); !v.empty()) entry.border = Vector4{v[0], v[1], v[2], v[3]};
      if (auto v = Floats(e, "pivot", 2); !v.empty()) entry.pivot = Vector2{v[0], v[1]};
      entry.pixelsPerUnit = e.value("pixelsPerUnit", 100.0f);
      if (!(entry.pixelsPerUnit > 0)) throw std::runtime_error("entry '" + entry.key + "' needs pixelsPerUnit above 0");
      if (e.contains("data")) entry.data = e.at("data").dump();
      if (cat->byKey_.count(entry.key)) throw std::runtime_error("key '" + entry.key + "' listed twice");
      // The index is taken before the push, so it equals the entry's final position. Indices stay
      // right when the vector grows and moves its elements; pointers would not.
      cat->byKey_[entry.key] = cat->entries_.size();
      cat->entries_.push_back(std::move(entry));
    }
  } catch (const std::exception& ex) {
    error = std::string("broken catalogue: ") + ex.what();
    // The partly filled catalogue is dropped here, so one bad entry refuses the whole file.
    return nullptr;
  }
  return cat;
}

std::shared_ptr<Catalog> Catalog::Load(const std::filesystem::path& path, std::string& error) {
  auto text = Files::ReadFile(path);
  if (!text) {
    error = "cannot read catalogue " + path.string();
    return nullptr;
  }
  // Parse knows only the text, so the file's path is added to its error here.
  auto cat = Parse(*text, error);
  if (!cat) error += " (" + path.string() + ")";
  return cat;
}

const CatalogEntry* Catalog::Find(const std::string& key) const {
  auto it = byKey_.find(key);
  return it == byKey_.end() ? nullptr : &entries_[it->second];
}

std::vector<const CatalogEntry*> Catalog::WithLabel(const std::string& label) const {
  std::vector<const CatalogEntry*> out;
  for (auto& e : entries_)
    if (e.HasLabel(label)) out.push_back(&e);
  return out;
}

const CatalogBundle* Catalog::FindBundle(const std::string& name) const {
  for (auto& b : bundles_)
    if (b.name == name) return &b;
  return nullptr;
}

// Collects the bundle names first, then walks the bundles, which gives catalogue order and lists a
// bundle once even if several labelled entries lie in it. Loose entries add nothing.
std::vector<const CatalogBundle*> Catalog::BundlesWithLabel(const std::string& label) const {
  std::unordered_set<std::string> used;
  for (auto& e : entries_)
    if (!e.bundle.empty() && e.HasLabel(label)) used.insert(e.bundle);
  std::vector<const CatalogBundle*> out;
  for (auto& b : bundles_)
    if (used.count(b.name)) out.push_back(&b);
  return out;
}

}  // namespace engine
