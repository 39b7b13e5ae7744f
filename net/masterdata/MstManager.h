#pragma once
// The single holder of every master table. Setup::Init hands it the cipher settings and registers the
// tables; InitTask then loads them all from the cache "master01" in the persistent data folder, filling a
// missing cache file from the built-in copy shipped with the application. The download procedure asks
// CheckMasterUpdate how many bytes differ from the server's table, fetches them with UpdateAllTask and
// reads them again with LoadAllTask. Everything else reads records through the typed lookups.
//
// Broken input never replaces good data: a table is written to the cache only once it has been fetched
// whole, matches the digest the server listed and decrypts to a table text. A cached table that no longer
// reads is deleted and replaced by the built-in copy (once, in the same load), so one bad file does not
// fail every later start.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"
#include "net/MstHash.h"
#include "net/masterdata/BaseMstPackage.h"

namespace foundation {
class JsonNode;
}

namespace net {

class IMstTransport;

// A master table that could not be fetched, read or decrypted; the message names the record type
// ("MstItem DeCrypte failed.").
class MstException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MstManager : public foundation::Singleton<MstManager>, public foundation::IScriptTarget {
 public:
  static constexpr std::string_view kScriptTargetName = "MstData";
  static constexpr std::string_view kFolderName = "master01";

  // Registers with the script engine when its registry is there.
  MstManager();

  // The cipher of the stored tables (key size in bits); the values are never logged.
  static void SetupCrypto(std::string key, std::string iv, int keyLength);
  // Registers a new TPackage, unless one of that class is registered already.
  template <class TPackage>
  static void SetMstPackage();

  engine::Task<void> InitTask();
  // (Re)loads every registered table, all started at once; fails with the first failure, tables
  // already read stay read.
  engine::Task<void> LoadAllTask();
  // Fetches every table the server lists with a changed digest and a size above 0 into the cache; does
  // not reload. Fails with the first failure; the other tables are still fetched.
  engine::Task<void> UpdateAllTask();
  // The bytes UpdateAllTask would fetch.
  engine::Task<std::int64_t> CheckMasterUpdate();

  static std::string StoredFileName(const IMstPackage& pkg);  // "MstItem.json"
  static std::filesystem::path CacheFileName(const IMstPackage& pkg);
  static std::filesystem::path BuiltInFileName(const IMstPackage& pkg);
  // The table text of stored bytes (a leading byte-order mark skipped); none (logged) when they do not
  // decrypt.
  static std::optional<std::string> DeCrypto(std::string_view data);

  // The registered table of that class, or null.
  template <class TPackage>
  TPackage* GetMstPackage() const {
    IMstPackage* p = FindByClassName(TPackage::ClassName());
    return p ? dynamic_cast<TPackage*>(p) : nullptr;
  }
  // The registered table of that record type, or null.
  template <class T>
  BaseMstPackage<T>* GetMstPackageFromItem() const {
    IMstPackage* p = FindByTypeName(T::kTypeName);
    return p ? dynamic_cast<BaseMstPackage<T>*>(p) : nullptr;
  }
  // The record with that key valid at `dt` (zero: now), drawn by weight; null when none or unregistered.
  template <class T>
  std::shared_ptr<T> GetOne(std::string_view key, DateTime dt = {}) const {
    auto* p = GetMstPackageFromItem<T>();
    return p ? p->Get(key, dt) : nullptr;
  }
  template <class T>
  std::shared_ptr<T> GetPrimary(std::string_view primaryKey) const {
    auto* p = GetMstPackageFromItem<T>();
    return p ? p->GetPrimary(primaryKey) : nullptr;
  }

  // The script accessor. `name` is a table class name or a record type name. An empty key gives the
  // whole table text; otherwise the chosen record as a JSON object of its fields without the dates. An
  // empty text when the table or the record is missing.
  std::string Get(std::string_view name, std::string_view key = {}, DateTime dt = {}) const;
  // A script call by operation name with its arguments by parameter name ("Get": name, key, dt as a
  // date-time text). None for an operation the target does not have.
  std::optional<std::string> CallFromScript(std::string_view operation, const foundation::JsonNode& arguments) const;
  // The scripts' "Get" (name, key, dt), answered by CallFromScript.
  const foundation::ScriptBinding& GetBinding() const override;
  void RegisterScriptTarget();

  // The tables in registration order.
  std::vector<IMstPackage*> Packages() const;

 private:
  engine::Task<void> LoadTaskImpl(IMstPackage* pkg);
  engine::Task<std::int64_t> checkUpdateImpl(IMstPackage* pkg, MstHash mstHash);
  engine::Task<void> UpdateTaskImpl(IMstPackage* pkg, MstHash mstHash, IMstTransport* transport);
  // The table text of stored bytes, or none (logged) when they do not decrypt to a table text.
  std::optional<std::string> ReadStored(const IMstPackage& pkg, std::string_view bytes) const;
  // The built-in copy's text, also written to the cache; throws MstException when it does not read.
  std::string LoadBuiltIn(const IMstPackage& pkg, const std::filesystem::path& cachePath) const;
  // The listed tables with their server entries; empty without a transport.
  std::vector<std::pair<IMstPackage*, MstHash>> ListedPackages(IMstTransport* transport) const;
  IMstPackage* FindByClassName(std::string_view name) const;
  IMstPackage* FindByTypeName(std::string_view name) const;
  void Register(std::string name, std::unique_ptr<IMstPackage> pkg);

  std::vector<std::pair<std::string, std::unique_ptr<IMstPackage>>> m_mstPackages;  // by table class name
  std::map<std::string, IMstPackage*, std::less<>> m_mstPackagesFromItem;           // by record type name
  std::string m_cryptoKey;
  std::string m_cryptoIv;
  int m_cryptoKeyLength = 256;
};

template <class TPackage>
void MstManager::SetMstPackage() {
  auto& self = Instance();
  std::string name = TPackage::ClassName();
  if (self.FindByClassName(name)) return;
  self.Register(std::move(name), std::make_unique<TPackage>());
}

}  // namespace net
