#pragma once
// How the device's save-data entries become the server's flat text properties and back. The server
// keeps every entry under its own key, except the item list and the word dictionary, which it keeps
// one property per item ("ServerData.Item.<id>") and per word ("ServerData.Dictionary.<word>"), and a
// few values it reads for itself ("ServerData.nickname", "ServerData.PuzzleLevel", ...). A download
// rebuilds the item list and the dictionary in their stored forms. Both directions fail as a whole on
// an entry of the wrong kind or a broken property, so nothing half-mapped is ever sent or stored.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/Messages.h"
#include "foundation/appstate/UserDic.h"
#include "foundation/persistence/SaveDataContracts.h"

namespace net {

using UserProperties = std::vector<std::pair<std::string, std::string>>;

// One word record as the dictionary stores it.
using SaveWordData = foundation::SaveWordData;

// The properties of one upload, in the entries' order. Throws std::invalid_argument naming the entry.
UserProperties MakeUploadProperties(const foundation::SaveUploadData& datas);

// The device-side texts of a download. Throws std::invalid_argument naming the broken property.
std::map<std::string, std::string> MakeDownloadTexts(const google::protobuf::RepeatedPtrField<api::UserProperty>& list);

// One word record from its JSON text; none without "word" or "inputtime". Throws on a non-integer
// "inputtime" or "updateDate".
std::optional<SaveWordData> DeserializeDictionary(const std::string& src);

// The stored forms of the item list and the word dictionary.
struct RestoredItem {
  std::string id;
  int count = 0;
  std::int64_t updateDate = 0;
  std::int64_t uploadDate = 0;
};
std::string SerializeItemList(const std::vector<RestoredItem>& items);
std::string SerializeWordList(const std::vector<SaveWordData>& words);

}  // namespace net
