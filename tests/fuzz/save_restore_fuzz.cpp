// The restore of save data from the server's properties, as the title does it after a login: the user
// info answer's properties are mapped back to the device's texts (items and words rebuilt from their
// per-entry properties), every stored text is replaced by them, and the records are loaded again from
// the preferences. A broken answer or property is refused whole; a restored record that does not read
// comes back as constructed. Nothing crashes, overflows or hangs.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "FuzzFiles.h"
#include "api/MessageCodec.h"
#include "api/Messages.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/Inventory.h"
#include "foundation/appstate/PlayerRecords.h"
#include "foundation/appstate/UserDic.h"
#include "foundation/persistence/SaveData.h"
#include "net/SaveDataMapping.h"
#include "net/purchase/WalletManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  api::UserInfoResponse answer;
  try {
    answer = api::Parse<api::UserInfoResponse>(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const api::ParseError&) {
    return 0;
  }
  std::map<std::string, std::string> texts;
  try {
    texts = net::MakeDownloadTexts(answer.property_list());
  } catch (const std::invalid_argument&) {
    return 0;
  }
  engine::Engine eng;
  const auto folder = fuzz::WorkFolder() / "data";
  engine::Files::SetDataFolder(folder);
  eng.SetService(std::make_shared<engine::Prefs>(folder / "prefs"));
  auto& save = foundation::SaveData::Instance();
  // The record kinds the game registers.
  save.SetObjectType<foundation::ItemList>("Inventory");
  save.SetObjectType<foundation::WordList>(std::string(foundation::UserDic::UserDicKey));
  save.SetObjectType<net::WalletManager::WalletList>(net::WalletManager::kSaveKey);
  save.LoadSaveData();
  save.Restore(texts);
  (void)save.Load<foundation::ItemList>("Inventory");
  (void)save.Load<foundation::WordList>(std::string(foundation::UserDic::UserDicKey));
  (void)save.Load<net::WalletManager::WalletList>(net::WalletManager::kSaveKey);
  // The app data reads the player's records as the home screen does.
  engine::GameObject::Create("AppData")->AddComponent<foundation::AppData>();
  eng.StepFrames(2);
  eng.DestroyAll();
  std::filesystem::remove_all(folder);
  return 0;
}
