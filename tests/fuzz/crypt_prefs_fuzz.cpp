// The encrypted preferences: a stored file of any bytes loads or is refused (its backup then read), a
// stored value of any text decrypts or reads as missing, and every value round-trips through the cipher.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "foundation/persistence/Crypt.h"
#include "foundation/persistence/CryptPlayerPrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("mt-fuzz-prefs-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;  // no sync: speed over durability here
  engine::Engine engine;
  auto* prefs = engine.SetService(std::make_shared<engine::Prefs>(file));
  prefs->Load();
  for (const auto& key : prefs->Keys()) {
    (void)prefs->GetString(key);
    (void)prefs->GetInt(key);
    (void)prefs->GetFloat(key);
  }
  (void)foundation::CryptPlayerPrefs::TryDecrypt(bytes);
  (void)foundation::Crypt::Encrypt(bytes);
  const auto back = foundation::CryptPlayerPrefs::TryDecrypt(foundation::CryptPlayerPrefs::Encrypt(bytes));
  if (!back || *back != bytes) std::abort();
  foundation::CryptPlayerPrefs::SetString("fuzz", bytes);
  if (foundation::CryptPlayerPrefs::GetString("fuzz") != bytes) std::abort();
  (void)foundation::CryptPlayerPrefs::GetInt("fuzz");
  (void)foundation::CryptPlayerPrefs::GetFloat("fuzz");
  engine.DestroyAll();
  return 0;
}
