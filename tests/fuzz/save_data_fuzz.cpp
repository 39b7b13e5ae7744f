// Stored save-data records as the save data reads them back from the preferences: every record kind
// reads arbitrary text or refuses it with an exception, and what it reads writes a text that reads again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "foundation/appstate/Inventory.h"
#include "foundation/appstate/PlayerRecords.h"
#include "foundation/appstate/UserDic.h"
#include "foundation/core/JsonWriter.h"
#include "net/purchase/WalletManager.h"

namespace {

template <class T>
void ReadRecord(const std::string& text) {
  auto value = std::make_shared<T>();
  try {
    if constexpr (std::is_base_of_v<foundation::ISaveDataSerializer, T>) value->Deserialize(text);
    else foundation::FromJsonOverwrite(text, *value);
  } catch (const std::exception&) {
    return;
  }
  auto again = std::make_shared<T>();
  if constexpr (std::is_base_of_v<foundation::ISaveDataSerializer, T>) again->Deserialize(value->Serialize());
  else foundation::FromJsonOverwrite(foundation::ToJson(*value), *again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  ReadRecord<foundation::PlayerInfo>(text);
  ReadRecord<foundation::PlayerData>(text);
  ReadRecord<foundation::ItemList>(text);
  ReadRecord<foundation::WordList>(text);
  ReadRecord<net::WalletManager::WalletList>(text);
  return 0;
}
