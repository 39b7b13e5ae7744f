/*
 * Turns the save-data entries of one upload into key and text pairs, and a downloaded property
 * list back into the texts the device stores. MakeUploadProperties walks the entries once,
 * splitting some into several properties and passing others through. MakeDownloadTexts sorts
 * properties by key prefix, gathers items and words, and adds the two rebuilt texts at the end
 * through the serializers. The two directions share no state, only the key constants, which both
 * must use alike. Results are built in locals, so a throw through Fail hands the caller nothing
 * partial.
 */
#include "net/SaveDataMapping.h"

#include <fmt/format.h>

#include <limits>
#include <set>
#include <stdexcept>
#include <type_traits>

#include "foundation/core/JsonNode.h"
#include "foundation/core/JsonWriter.h"

namespace net {
namespace {

constexpr std::string_view kServerData = "ServerData.";
constexpr std::string_view kItemPrefix = "ServerData.Item.";
constexpr std::string_view kDictionaryPrefix = "ServerData.Dictionary.";
constexpr std::string_view kUserDicKey = "userdic2";

[[noreturn]] void Fail(const std::string& what) { throw std::invalid_argument(what); }

// A text shorter than the prefix needs no special case: substr clamps the length and the shorter
// piece compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The entry's text: a text as it is, a record as its JSON, a list of ids as a JSON array.
std::string TextOf(const foundation::SaveUploadValue& value) {
  if (auto* s = std::get_if<std::string>(&value)) return *s;
  if (auto* r = std::get_if<foundation::UploadRecord>(&value)) return r->json;
  return foundation::ToJson(std::get<std::vector<int>>(value));
}

// Success is judged by the error string alone; the key is passed in just to name the entry in the
// message.
foundation::JsonNode ParseOrFail(const std::string& text, const std::string& key) {
  std::string error;
  foundation::JsonNode node = foundation::JsonNode::Parse(text, &error);
  if (!error.empty()) Fail(fmt::format("save data \"{}\": the value is not JSON ({})", key, error));
  return node;
}

std::string Compact(const foundation::JsonNode& node) {
  std::string out;
  if (const foundation::JsonValue* v = node.Obj()) foundation::WriteJsonValue(out, *v);
  else out = "null";
  return out;
}

// Works on the node's text form and throws when it does not parse, so a broken date cannot pass
// for a 0.
std::int64_t ReadInt64(const foundation::JsonNode& node, const char* what) {
  auto v = foundation::detail::ParseInteger(node.TextForm());
  if (!v) Fail(fmt::format("word record: \"{}\" is not an integer", what));
  return *v;
}

}  // namespace

UserProperties MakeUploadProperties(const foundation::SaveUploadData& datas) {
  UserProperties out;
  for (const auto& [key, value] : datas) {
    const std::string text = TextOf(value);
    if (key == "Inventory") {
      // The test is on the kind of value held, so a plain string is refused here even when its
      // text is the same JSON.
      auto* record = std::get_if<foundation::UploadRecord>(&value);
      if (!record) Fail("save data \"Inventory\": the value is not an item list");
      foundation::JsonNode root = ParseOrFail(record->json, key);
      // Tested from the outside in: the list is looked up once the root is known to be a
      // dictionary holding that key.
      if (!root.AsDictionary() || !root.ContainsKey("m_itemList") || !root["m_itemList"].AsList())
        Fail("save data \"Inventory\": the value is not an item list");
      for (foundation::JsonNode item : root["m_itemList"]) {
        if (!item.AsDictionary() || !item.ContainsKey("id")) Fail("save data \"Inventory\": an item has no id");
        // An item {"id":"a.b","count":3} goes up as "ServerData.Item.a.b" with the text "3". The
        // "Inventory" entry itself is not sent, so an empty list adds no property.
        out.emplace_back(std::string(kItemPrefix) + item["id"].TextForm(),
                         fmt::format("{}", item["count"].GetNoException<int>(0)));
      }
      continue;
    }
    if (key == kUserDicKey) {
      // Refused before parsing, because TextOf writes a list of ids as a JSON array, which would
      // pass the array check below.
      if (std::holds_alternative<std::vector<int>>(value)) Fail("save data \"userdic2\": the value is not a word list");
      foundation::JsonNode root = ParseOrFail(text, key);
      if (!root.AsList()) Fail("save data \"userdic2\": the value is not a JSON array");
      // An element without "word" has nothing to form a key from and is left out. The others go up
      // whole as their own JSON, which is what DeserializeDictionary reads back.
      for (foundation::JsonNode word : root)
        if (word.ContainsKey("word")) out.emplace_back(std::string(kDictionaryPrefix) + word["word"].TextForm(), Compact(word));
      continue;
    }
    if (key == "WalletList") continue;
    // Id 7 becomes "ServerData.Present.7" with "opened", whichever of the two entries it came
    // from; the list itself is not sent.
    if (key == "PresentBox" || key == "LoginBonus") {
      auto* ids = std::get_if<std::vector<int>>(&value);
      if (!ids) Fail(fmt::format("save data \"{}\": the value is not a list of present ids", key));
      for (int id : *ids) out.emplace_back(fmt::format("ServerData.Present.{}", id), "opened");
      continue;
    }
    // This branch and the next do not end in continue: they add their derived properties first,
    // then reach the shared line at the end of the loop, which sends the entry itself too.
    if (key == "PlayerData") {
      foundation::JsonNode root = ParseOrFail(text, key);
      if (!root.AsDictionary()) Fail("save data \"PlayerData\": the value is not a record");
      if (root.ContainsKey("you") && !root["you"].IsNone()) out.emplace_back("ServerData.nickname", root["you"].TextForm());
      out.emplace_back("ServerData.PuzzleLevel", fmt::format("{}", root["puzzleLevel"].GetNoException<int>(0)));
    } else if (key == "PlayerInfo") {
      foundation::JsonNode root = ParseOrFail(text, key);
      if (!root.AsDictionary()) Fail("save data \"PlayerInfo\": the value is not a record");
      // An empty word is dropped like a missing or null one, whereas "you" above goes up even when
      // its text is empty.
      if (root.ContainsKey("SendWord") && !root["SendWord"].IsNone()) {
        std::string word = root["SendWord"].TextForm();
        if (!word.empty()) out.emplace_back("ServerData.SendWord", word);
      }
    }
    // Keys without a branch of their own land here as well. The text is sent as TextOf gave it,
    // not written anew from the parsed node.
    out.emplace_back(key, text);
  }
  return out;
}

// The record's id, deleted flag and upload date are not read from the text and keep their
// defaults; MakeDownloadTexts sets the upload date afterwards.
std::optional<SaveWordData> DeserializeDictionary(const std::string& src) {
  std::string error;
  foundation::JsonNode root = foundation::JsonNode::Parse(src, &error);
  if (!error.empty() || !root.AsDictionary()) return std::nullopt;
  SaveWordData w;
  if (!root.ContainsKey("word") || root["word"].IsNone()) return std::nullopt;
  w.word = root["word"].TextForm();
  if (!root.ContainsKey("inputtime") || root["inputtime"].IsNone()) return std::nullopt;
  w.inputtime = ReadInt64(root["inputtime"], "inputtime");
  // A null element becomes an empty string instead of being skipped, so the attributes after it
  // keep their positions.
  if (root.ContainsKey("attribute") && root["attribute"].AsList())
    for (foundation::JsonNode a : root["attribute"]) w.attribute.push_back(a.IsNone() ? std::string() : a.TextForm());
  if (root.ContainsKey("inputFrom") && !root["inputFrom"].IsNone()) w.inputFrom = root["inputFrom"].TextForm();
  if (root.ContainsKey("friendid") && !root["friendid"].IsNone()) w.friendid = root["friendid"].TextForm();
  if (root.ContainsKey("updateDate") && !root["updateDate"].IsNone())
    w.updateDate = ReadInt64(root["updateDate"], "updateDate");
  return w;
}

std::map<std::string, std::string> MakeDownloadTexts(
    const google::protobuf::RepeatedPtrField<api::UserProperty>& list) {
  std::map<std::string, std::string> result;
  // The vectors keep the server's order for the output; the sets beside them serve to find
  // duplicates.
  std::vector<RestoredItem> items;
  std::set<std::string> itemIds;
  std::vector<SaveWordData> words;
  std::set<std::string> wordKeys;
  for (const api::UserProperty& p : list) {
    const std::string& key = p.key();
    // Keys under "ServerData." that match neither prefix below, such as "ServerData.nickname",
    // yield nothing.
    if (!StartsWith(key, kServerData)) {
      // The dictionary is rebuilt from its word properties, so a plain copy is ignored, while a
      // plain "Inventory" fails the download.
      if (key == kUserDicKey) continue;
      if (key == "Inventory") Fail("save data download: a plain property named \"Inventory\"");
      if (!result.emplace(key, p.value()).second) Fail(fmt::format("save data download: \"{}\" occurs twice", key));
      continue;
    }
    // The id is everything after the prefix, so an id with a dot comes back as it was sent.
    if (StartsWith(key, kItemPrefix) && key.size() > kItemPrefix.size()) {
      std::string id = key.substr(kItemPrefix.size());
      // The range is tested before the cast: 2147483648 is an integer but does not fit a 32-bit
      // int, so it fails here instead of changing its value.
      auto count = foundation::detail::ParseInteger(p.value());
      if (!count || *count < std::numeric_limits<int>::min() || *count > std::numeric_limits<int>::max())
        Fail(fmt::format("save data download: the count of item \"{}\" is not an integer", id));
      if (!itemIds.insert(id).second) Fail(fmt::format("save data download: item \"{}\" occurs twice", id));
      // The 1 and 2 are the update and upload dates, which places the upload just after the
      // update, as for the words below.
      items.push_back({id, static_cast<int>(*count), 1, 2});
    } else if (StartsWith(key, kDictionaryPrefix) && key.size() > kDictionaryPrefix.size()) {
      auto record = DeserializeDictionary(p.value());
      if (!record) Fail("save data download: a word record lacks \"word\" or \"inputtime\"");
      // Uploaded just after its update; the last date there is stays as it is rather than overflow.
      record->uploadDate = record->updateDate + (record->updateDate < std::numeric_limits<std::int64_t>::max() ? 1 : 0);
      // Duplicates are judged by the word inside the record, not by the one in the property's key.
      if (!wordKeys.insert(record->word).second)
        Fail(fmt::format("save data download: the word \"{}\" occurs twice", record->word));
      words.push_back(std::move(*record));
    }
  }
  // Both texts are set even when the server sent no items or words, the first then being
  // {"m_itemList":[]}. The loop kept these two keys out of the result, so nothing is replaced.
  result["Inventory"] = SerializeItemList(items);
  result[std::string(kUserDicKey)] = SerializeWordList(words);
  return result;
}

std::string SerializeItemList(const std::vector<RestoredItem>& items) {
  std::string out = "{\"m_itemList\":[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += "{\"id\":";
    foundation::WriteJsonString(out, items[i].id);
    // In the format string the last three braces are the end of a placeholder and one escaped
    // brace. Item "a" with count 3 and dates 1 and 2 ends up as
    // {"id":"a","count":3,"updateDate":1,"uploadDate":2}.
    fmt::format_to(std::back_inserter(out), ",\"count\":{},\"updateDate\":{},\"uploadDate\":{}}}", items[i].count,
                   items[i].updateDate, items[i].uploadDate);
  }
  out += "]}";
  return out;
}

std::string SerializeWordList(const std::vector<SaveWordData>& words) {
  std::string out = "{\"m_wordLst\":[";
  for (std::size_t i = 0; i < words.size(); ++i) {
    const SaveWordData& w = words[i];
    if (i) out += ',';
    fmt::format_to(std::back_inserter(out), "{{\"id\":{},\"word\":", w.id);
    foundation::WriteJsonString(out, w.word);
    out += ",\"attribute\":";
    out += foundation::ToJson(w.attribute);
    out += ",\"inputFrom\":";
    foundation::WriteJsonString(out, w.inputFrom);
    out += ",\"friendid\":";
    foundation::WriteJsonString(out, w.friendid);
    fmt::format_to(std::back_inserter(out), ",\"inputtime\":{},\"updateDate\":{},\"deleted\":{},\"uploadDate\":{}}}",
                   w.inputtime, w.updateDate, w.deleted ? "true" : "false", w.uploadDate);
  }
  // The deletion list is written empty whatever the words' deleted flags say; those stay in the
  // records above.
  out += "],\"m_deleteLst\":[]}";
  return out;
}

}  // namespace net
