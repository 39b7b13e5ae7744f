/*
 * Keeps the master tables in memory and their encrypted files in a cache folder. Loading reads the
 * cached file, falls back to the built-in copy, decrypts the bytes and hands the text to the
 * table. Updating compares the cached file's MD5 with the transport's listing, fetches what
 * differs and replaces the cached file only. The tables in memory change at the next load, so an
 * update has to be followed by LoadAllTask. The cipher must be set through SetupCrypto before
 * either path, since both decrypt.
 */
#include "net/masterdata/MstManager.h"

#include <functional>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Worker.h"
#include "foundation/core/JsonNode.h"
#include "foundation/persistence/Aes.h"
#include "net/masterdata/FileStreamExtensions.h"
#include "net/masterdata/MasterDataSettings.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/core/JsonWriter.h"
#include "net/masterdata/MstTransport.h"

namespace net {

namespace fs = std::filesystem;

foundation::RandomExtensions::RangeSource MstRandomRange() {
  // The engine is looked up at each draw, not when the source is made, so a source that is kept
  // follows the current engine. Without one, all draws share a single fallback generator.
  return [](int minInclusive, int maxExclusive) {
    if (engine::Engine::HasCurrent()) return engine::Engine::Current().random.Range(minInclusive, maxExclusive);
    static engine::Random fallback;
    return fallback.Range(minInclusive, maxExclusive);
  };
}

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter because std::tolower is undefined for negative char values.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

IMstTransport* CurrentTransport() {
  return engine::Engine::HasCurrent() ? engine::Engine::Current().GetService<IMstTransport>() : nullptr;
}

}  // namespace

MstManager::MstManager() { RegisterScriptTarget(); }

void MstManager::RegisterScriptTarget() {
  // A manager constructed before there is an engine is not registered; this has to be called again
  // once one exists.
  if (!engine::Engine::HasCurrent()) return;
  foundation::ScriptTargetRegistry().AddTarget(static_cast<foundation::IScriptTarget*>(this),
                                               std::string(kScriptTargetName));
}

// Stores the values as given; their lengths are checked at each decryption.
void MstManager::SetupCrypto(std::string key, std::string iv, int keyLength) {
  auto& self = Instance();
  self.m_cryptoKey = std::move(key);
  self.m_cryptoIv = std::move(iv);
  self.m_cryptoKeyLength = keyLength;
}

void MstManager::Register(std::string name, std::unique_ptr<IMstPackage> pkg) {
  // The map holds plain pointers to packages that m_mstPackages owns, and these stay valid when
  // the vector grows because only the unique_ptr moves. A second package of the same record type
  // takes over the map entry, while both remain in the list.
  m_mstPackagesFromItem[std::string(pkg->ImportType())] = pkg.get();
  m_mstPackages.emplace_back(std::move(name), std::move(pkg));
}

IMstPackage* MstManager::FindByClassName(std::string_view name) const {
  for (const auto& [n, pkg] : m_mstPackages)
    if (n == name) return pkg.get();
  return nullptr;
}

IMstPackage* MstManager::FindByTypeName(std::string_view name) const {
  auto it = m_mstPackagesFromItem.find(name);
  return it == m_mstPackagesFromItem.end() ? nullptr : it->second;
}

std::vector<IMstPackage*> MstManager::Packages() const {
  std::vector<IMstPackage*> out;
  for (const auto& [n, pkg] : m_mstPackages) out.push_back(pkg.get());
  return out;
}

std::string MstManager::StoredFileName(const IMstPackage& pkg) { return std::string(pkg.ImportType()) + ".json"; }

fs::path MstManager::CacheFileName(const IMstPackage& pkg) {
  return MasterDataSettings::Current().PersistentDataFolder() / kFolderName / StoredFileName(pkg);
}

fs::path MstManager::BuiltInFileName(const IMstPackage& pkg) {
  return MasterDataSettings::Current().streamingAssetsFolder / kFolderName / StoredFileName(pkg);
}

std::optional<std::string> MstManager::DeCrypto(std::string_view data) {
  const auto& self = Instance();
  if (data.empty()) {
    engine::Log::Error("MstManager.DeCrypto: no data to decrypt");
    return std::nullopt;
  }
  // A 32-byte key gives 32 * 8 = 256 and passes; a 16-byte key gives 128 and is refused before any
  // decryption.
  if (self.m_cryptoKeyLength != 256 ||
      self.m_cryptoKey.size() * 8 != static_cast<std::size_t>(self.m_cryptoKeyLength) || self.m_cryptoIv.size() != 16) {
    engine::Log::Error("MstManager.DeCrypto: the cipher is not set up (a 256-bit key and a 16-byte IV are needed)");
    return std::nullopt;
  }
  auto plain = foundation::Aes::DecryptCbc(data, self.m_cryptoKey, self.m_cryptoIv);
  if (!plain) {
    engine::Log::Error(
        "MstManager.DeCrypto: decryption failed ({} bytes; not whole blocks, wrong key or bad PKCS#7 padding)",
        data.size());
    return std::nullopt;
  }
  // A UTF-8 byte order mark is dropped here because ReadStored expects the text to start with an
  // opening brace.
  if (plain->size() >= 3 && plain->compare(0, 3, "\xEF\xBB\xBF") == 0) plain->erase(0, 3);
  return plain;
}

std::optional<std::string> MstManager::ReadStored(const IMstPackage& pkg, std::string_view bytes) const {
  auto text = DeCrypto(bytes);
  if (!text) return std::nullopt;
  // A wrong key passes the padding check now and then; what it gives is no table text.
  if (text->empty() || text->front() != '{') {
    engine::Log::Error("{}: the decrypted data is not a master table text", pkg.ImportType());
    return std::nullopt;
  }
  return text;
}

// Decrypts the built-in file before copying it, so a file that does not read never reaches the
// cache. The copy keeps the encrypted bytes unchanged, which lets its MD5 be compared with the
// listing later. A failed copy is only warned about, as the text is already at hand.
std::string MstManager::LoadBuiltIn(const IMstPackage& pkg, const fs::path& cachePath) const {
  const fs::path source = BuiltInFileName(pkg);
  auto bytes = engine::Files::ReadFile(source);
  if (!bytes) {
    engine::Log::Error("{}: the built-in table {} cannot be read", pkg.ImportType(), source.string());
    throw MstException(std::string(pkg.ImportType()) + " read failed.");
  }
  auto text = ReadStored(pkg, *bytes);
  if (!text) throw MstException(std::string(pkg.ImportType()) + " DeCrypte failed.");
  engine::Files::CreateDirectories(cachePath.parent_path());
  if (!engine::Files::WriteFileAtomic(cachePath, *bytes))
    engine::Log::Warn("{}: the built-in table could not be copied into the cache", pkg.ImportType());
  return *text;
}

// Tries the cache first and leaves text empty when the file is absent, unreadable or does not
// decrypt. Each of these cases ends in LoadBuiltIn, which throws if the built-in copy fails too,
// and the table then keeps its earlier records.
engine::Task<void> MstManager::LoadTaskImpl(IMstPackage* pkg) {
  const fs::path path = CacheFileName(*pkg);
  std::optional<std::string> text;
  if (engine::Files::Exists(path)) {
    if (auto bytes = engine::Files::ReadFile(path)) text = ReadStored(*pkg, *bytes);
    if (!text) {
      engine::Log::Error("{}: the cached table does not read; it is deleted and the built-in copy is used",
                         pkg->ImportType());
      engine::Files::Remove(path);
    }
  }
  if (!text) text = LoadBuiltIn(*pkg, path);
  pkg->Deserialize(*text);
  co_return;
}

engine::Task<void> MstManager::InitTask() {
  auto all = LoadAllTask();
  co_await all;
}

engine::Task<void> MstManager::LoadAllTask() {
  std::vector<engine::Task<void>> tasks;
  for (auto* pkg : Packages()) tasks.push_back(LoadTaskImpl(pkg));
  auto all = engine::WhenAll(std::move(tasks));
  co_await all;
}

// Gives the number of bytes to fetch for one table: 0 when the cached file's digest equals the
// listed one, otherwise the listed size. The digest covers the encrypted file as stored, and
// hashing runs on a worker thread. A missing or unreadable file leaves the digest empty, which no
// listed MD5 equals.
engine::Task<std::int64_t> MstManager::checkUpdateImpl(IMstPackage* pkg, MstHash mstHash) {
  const fs::path path = CacheFileName(*pkg);
  std::string digest;
  if (engine::Files::Exists(path)) {
    std::function<std::optional<std::string>()> work = [path] { return FileStreamExtensions::GetMD5(path); };
    auto hashing = engine::RunOnWorker(std::move(work));
    auto md5 = co_await hashing;
    if (md5) {
      digest = *md5;
    } else {
      engine::Log::Warn("{}: the cached table cannot be read for its digest; it counts as changed", pkg->ImportType());
    }
  }
  co_return digest == mstHash.hash ? 0 : mstHash.size;
}

// Pairs each registered table with its listing entry by stored file name, such as "MstItem.json".
// Tables that are not listed are left out and so are neither checked nor updated; without a
// transport the result is empty.
std::vector<std::pair<IMstPackage*, MstHash>> MstManager::ListedPackages(IMstTransport* transport) const {
  std::vector<std::pair<IMstPackage*, MstHash>> out;
  if (!transport) return out;
  const auto table = transport->MasterdataHash();
  for (auto* pkg : Packages()) {
    auto it = table.find(StoredFileName(*pkg));
    if (it != table.end()) out.emplace_back(pkg, it->second);
  }
  return out;
}

engine::Task<std::int64_t> MstManager::CheckMasterUpdate() {
  std::vector<engine::Task<std::int64_t>> tasks;
  // The tasks outlive this loop and its temporary list, which is why checkUpdateImpl takes the
  // hash by value.
  for (auto& [pkg, hash] : ListedPackages(CurrentTransport())) tasks.push_back(checkUpdateImpl(pkg, hash));
  auto all = engine::WhenAll(std::move(tasks));
  auto sizes = co_await all;
  std::int64_t total = 0;
  // Tables needing 0, 1200 and 300 bytes give a total of 1500.
  for (auto s : sizes) total += s;
  co_return total;
}

// The transport is held as a plain pointer across the awaits, so it must stay registered until the
// update has finished. The digest check is made again here, so CheckMasterUpdate need not run
// first.
engine::Task<void> MstManager::UpdateTaskImpl(IMstPackage* pkg, MstHash mstHash, IMstTransport* transport) {
  auto checking = checkUpdateImpl(pkg, mstHash);
  std::int64_t size = co_await checking;
  if (size <= 0) co_return;
  const std::string type(pkg->ImportType());
  auto fetching = transport->GetData(mstHash.url);
  std::string bytes = co_await fetching;
  // The listed digest is what made the table count as changed; a body that does not match it is a
  // broken or truncated transfer and must not replace the cached table.
  if (!EqualsIgnoreCase(FileStreamExtensions::Md5Hex(bytes), mstHash.hash)) {
    engine::Log::Error("{}: the fetched table ({} bytes) does not match the listed digest; the cached one is kept",
                       type, bytes.size());
    throw MstException(type + " hash mismatch.");
  }
  // The decrypted text is thrown away: this only proves that the bytes can be read with the
  // present cipher before they replace a working file.
  if (!ReadStored(*pkg, bytes)) {
    engine::Log::Error("{}: the fetched table does not decrypt; the cached one is kept", type);
    throw MstException(type + " DeCrypte failed.");
  }
  const fs::path path = CacheFileName(*pkg);
  engine::Files::CreateDirectories(path.parent_path());
  // The atomic write means an interrupted update leaves the old table or the new one, not a
  // mixture.
  if (!engine::Files::WriteFileAtomic(path, bytes)) throw MstException(type + " write failed.");
}

engine::Task<void> MstManager::UpdateAllTask() {
  IMstTransport* transport = CurrentTransport();
  std::vector<engine::Task<void>> tasks;
  for (auto& [pkg, hash] : ListedPackages(transport)) tasks.push_back(UpdateTaskImpl(pkg, hash, transport));
  auto all = engine::WhenAll(std::move(tasks));
  co_await all;
}

// Accepts the name given at registration or the record type, so "MstItemPackage" and "MstItem" can
// reach the same table. An unknown table, one not yet read and a key without a valid record all
// give an empty string.
std::string MstManager::Get(std::string_view name, std::string_view key, DateTime dt) const {
  IMstPackage* pkg = FindByClassName(name);
  if (!pkg) pkg = FindByTypeName(name);
  if (!pkg) return {};
  // An empty key asks for the whole table text, which still has the dates and the records not in
  // force; a keyed answer is one valid record without its dates.
  if (key.empty()) return pkg->Serialize().value_or(std::string());
  return pkg->GetJson(key, dt).value_or(std::string());
}

std::optional<std::string> MstManager::CallFromScript(std::string_view operation,
                                                      const foundation::JsonNode& arguments) const {
  if (operation != "Get") {
    engine::Log::Warn("MstData has no operation {}", operation);
    return std::nullopt;
  }
  auto text = [&](const char* name) {
    return arguments.ContainsKey(name) ? arguments[name].GetNoException<std::string>("") : std::string();
  };
  // The zero date-time stands for the current time, and it remains when "dt" is absent or does not
  // parse.
  DateTime dt;
  if (std::string when = text("dt"); !when.empty()) {
    if (auto parsed = DateTime::Parse(when)) dt = parsed->ToUniversalTime();
  }
  return Get(text("name"), text("key"), dt);
}

const foundation::ScriptBinding& MstManager::GetBinding() const {
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("MstManager")
      .Custom<MstManager>("Get", {{"name", ""}, {"key", ""}, {"dt", ""}},
                          [](MstManager& self, const foundation::ScriptArguments& args) {
                            // The positional arguments are rebuilt as a JSON object so that this
                            // route shares CallFromScript with calls by name. WriteJsonString does
                            // the quoting, so a quote inside a key cannot break the object.
                            std::string text = "{";
                            const char* names[] = {"name", "key", "dt"};
                            for (std::size_t i = 0; i < 3; ++i) {
                              if (i) text += ',';
                              foundation::WriteJsonString(text, names[i]);
                              text += ':';
                              foundation::WriteJsonString(text, args.Get<std::string>(i));
                            }
                            text += '}';
                            auto answer = self.CallFromScript("Get", foundation::JsonNode::Parse(text));
                            return answer ? foundation::ScriptResult(foundation::JsonValue(*answer))
                                          : foundation::ScriptResult();
                          });
  return binding;
}

}  // namespace net
