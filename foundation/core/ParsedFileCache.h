#pragma once
// The parsed form of small settings files, kept for the process: every level session reads the same rule
// files, and parsing them again each time costs more than the rest of the session's set-up. The file is
// still read on every use and parsed again whenever its text differs from the text last parsed, so an
// edited file is picked up at once. A text that does not parse is not kept: the next use reports it again.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace foundation {

template <typename T>
class ParsedFileCache {
 public:
  // The value `parse(text)` gives for the file at `path` (none when it gives none), parsed again only
  // when the cache holds another text for that path.
  template <typename Parse>
  std::optional<T> Get(const std::string& path, const std::string& text, Parse&& parse) {
    std::lock_guard lock(mutex_);
    if (auto it = entries_.find(path); it != entries_.end() && it->second.first == text) return it->second.second;
    std::optional<T> parsed = parse(std::string_view(text));
    if (parsed) entries_.insert_or_assign(path, std::pair<std::string, T>(text, *parsed));
    else entries_.erase(path);
    return parsed;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::pair<std::string, T>> entries_;  // by path: the text parsed and its value
};

}  // namespace foundation
