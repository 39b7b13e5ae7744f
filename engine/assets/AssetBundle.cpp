/*
 * Opens a zip through libzip, checks and lists its entry names, and later reads single entries
 * into memory. Open fills the name list that Read consults before it touches the archive, so
 * folders and unlisted names end as a missing entry. The archive handle belongs to the bundle
 * object and is closed with it.
 */
#include "engine/assets/AssetBundle.h"

#include <zip.h>

#include <algorithm>

#include "engine/assets/Catalog.h"

namespace engine {

std::unique_ptr<AssetBundle> AssetBundle::Open(const std::filesystem::path& path, std::string& error) {
  int code = 0;
  zip_t* z = zip_open(path.string().c_str(), ZIP_RDONLY, &code);
  if (!z) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    error = "cannot open bundle " + path.string() + ": " + zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return nullptr;
  }
  std::unique_ptr<AssetBundle> bundle(new AssetBundle());
  bundle->path_ = path;
  // From here the bundle owns the handle, so the early returns below close the archive through the
  // destructor.
  bundle->zip_ = z;
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    std::string entry = name ? name : "";
    if (!entry.empty() && entry.back() == '/') {
      // Folder entries are checked without their trailing slash and then left off the list; a bare
      // slash becomes empty and is just skipped.
      entry.pop_back();
      if (!entry.empty() && !Catalog::IsSafeRelativePath(entry)) {
        error = "bundle " + path.string() + " refused: the entry '" + entry + "/' escapes its folder";
        return nullptr;
      }
      continue;
    }
    if (!Catalog::IsSafeRelativePath(entry)) {
      error = "bundle " + path.string() + " refused: the entry '" + entry + "' escapes its folder";
      return nullptr;
    }
    bundle->entries_.push_back(std::move(entry));
  }
  return bundle;
}

AssetBundle::~AssetBundle() {
  if (zip_) zip_discard(static_cast<zip_t*>(zip_));
}

bool AssetBundle::Contains(const std::string& entry) const {
  return std::find(entries_.begin(), entries_.end(), entry) != entries_.end();
}

std::optional<std::string> AssetBundle::Read(const std::string& entry, std::string& error) const {
  auto* z = static_cast<zip_t*>(zip_);
  if (!Contains(entry)) {
    error = "bundle " + path_.string() + " has no entry '" + entry + "'";
    return std::nullopt;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(z, entry.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    error = "bundle " + path_.string() + ": cannot read the size of '" + entry + "'";
    return std::nullopt;
  }
  // Checked before the buffer is allocated, because the size comes from the file itself.
  if (st.size > kMaxEntryBytes) {
    error = "bundle " + path_.string() + ": '" + entry + "' claims " + std::to_string(st.size) + " bytes, more than " +
            std::to_string(kMaxEntryBytes);
    return std::nullopt;
  }
  zip_file_t* f = zip_fopen(z, entry.c_str(), 0);
  if (!f) {
    error = "bundle " + path_.string() + ": cannot open '" + entry + "': " + zip_strerror(z);
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(st.size), '\0');
  zip_int64_t got = bytes.empty() ? 0 : zip_fread(f, bytes.data(), bytes.size());
  // One byte more must give end of data: a size in the directory that lies about the data is damage.
  char extra;
  // With a stated size of 10, 12 real bytes make this read return 1, and 7 make the first read
  // come up short; both fail below. A read error here is negative and counts too.
  const bool overrun = zip_fread(f, &extra, 1) != 0;
  zip_fclose(f);
  if (got < 0 || static_cast<zip_uint64_t>(got) != st.size || overrun) {
    error = "bundle " + path_.string() + ": '" + entry + "' is damaged";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace engine
