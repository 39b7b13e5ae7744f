// The save-data property mapping in both directions, as tables of entries and properties.
#include <gtest/gtest.h>

#include "foundation/core/JsonNode.h"
#include "net/SaveDataMapping.h"

namespace test {
namespace {

using foundation::SaveUploadData;
using foundation::UploadRecord;
using net::UserProperties;

// Checks the mapping as plain functions, with no engine or server. MakeUploadProperties turns
// keyed save entries into a flat list of key and value pairs, MakeDownloadTexts turns such a list
// back into one text per entry, and DeserializeDictionary reads a single word record. Good input
// is compared with the exact result, down to the order of pairs and JSON fields. Input of the
// wrong form has to raise std::invalid_argument for the whole call, except in
// DeserializeDictionary, which answers with an empty result.
TEST(SaveDataMappingTest, UploadSpreadsEntriesOverTheirProperties) {
  struct Case {
    const char* name;
    SaveUploadData datas;
    UserProperties expected;
  };
  // A player record is passed on whole besides being spread, while inventory and dictionary are
  // only spread. A null name, an empty word or a dictionary entry without a word yields no
  // property, but an item count of 0 is sent. Login bonus and wallet yield nothing. Settings is
  // entered before Diary and comes out after it, so the result follows key order.
  const Case cases[] = {
      {"present ids", {{"PresentBox", std::vector<int>{3, 7}}},
       {{"ServerData.Present.3", "opened"}, {"ServerData.Present.7", "opened"}}},
      {"login bonus ids", {{"LoginBonus", std::vector<int>{}}}, {}},
      {"player without a name",
       {{"PlayerData", UploadRecord{"PlayerData", R"({"you":null,"puzzleLevel":14})"}}},
       {{"ServerData.PuzzleLevel", "14"}, {"PlayerData", R"({"you":null,"puzzleLevel":14})"}}},
      {"player with a name",
       {{"PlayerData", UploadRecord{"PlayerData", R"({"you":"Mio","puzzleLevel":2})"}}},
       {{"ServerData.nickname", "Mio"}, {"ServerData.PuzzleLevel", "2"}, {"PlayerData", R"({"you":"Mio","puzzleLevel":2})"}}},
      {"player info with a word",
       {{"PlayerInfo", UploadRecord{"PlayerInfo", R"({"SendWord":"hi"})"}}},
       {{"ServerData.SendWord", "hi"}, {"PlayerInfo", R"({"SendWord":"hi"})"}}},
      {"player info with an empty word",
       {{"PlayerInfo", UploadRecord{"PlayerInfo", R"({"SendWord":""})"}}}, {{"PlayerInfo", R"({"SendWord":""})"}}},
      {"wallet", {{"WalletList", std::string("[1]")}}, {}},
      {"inventory",
       {{"Inventory", UploadRecord{"ItemList",
                                   R"({"m_itemList":[{"id":"coin","count":12,"updateDate":5,"uploadDate":0},)"
                                   R"({"id":"fan","count":0,"updateDate":5,"uploadDate":0}]})"}}},
       {{"ServerData.Item.coin", "12"}, {"ServerData.Item.fan", "0"}}},
      {"dictionary",
       {{"userdic2", std::string(R"([{"word":"neko","inputtime":5},{"noword":1},{"word":"inu","attribute":["a"]}])")}},
       {{"ServerData.Dictionary.neko", R"({"word":"neko","inputtime":5})"},
        {"ServerData.Dictionary.inu", R"({"word":"inu","attribute":["a"]})"}}},
      {"other keys keep their own name",
       {{"Settings", std::string("{\"bgm\":1}")}, {"Diary", std::vector<int>{4}}},
       {{"Diary", "[4]"}, {"Settings", "{\"bgm\":1}"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(net::MakeUploadProperties(c.datas), c.expected) << c.name;
}

TEST(SaveDataMappingTest, UploadRefusesEntriesOfTheWrongKind) {
  // Kind and content are both checked: present ids must be a list of numbers, not the text 3,7,
  // and the dictionary must be a JSON array, not an object. Even the login bonus, which uploads
  // nothing, is refused in the wrong form.
  const SaveUploadData cases[] = {
      {{"Inventory", std::string("{\"m_itemList\":[]}")}},
      {{"Inventory", UploadRecord{"ItemList", "[]"}}},
      {{"userdic2", std::string("{\"m_wordLst\":[]}")}},
      {{"userdic2", std::string("not json")}},
      {{"PresentBox", std::string("3,7")}},
      {{"LoginBonus", UploadRecord{"List", "[1]"}}},
      {{"PlayerData", std::string("{broken")}},
  };
  for (const SaveUploadData& datas : cases)
    EXPECT_THROW(net::MakeUploadProperties(datas), std::invalid_argument) << datas.begin()->first;
}

// Keeps order and repeated keys, which the duplicate cases further down depend on.
google::protobuf::RepeatedPtrField<api::UserProperty> Props(const UserProperties& list) {
  google::protobuf::RepeatedPtrField<api::UserProperty> out;
  for (auto& [k, v] : list) {
    auto* p = out.Add();
    p->set_key(k);
    p->set_value(v);
  }
  return out;
}

TEST(SaveDataMappingTest, DownloadRebuildsTheItemListAndTheDictionary) {
  // Everything after the prefix and its dot is the item id, so ServerData.Item.a.b gives a.b,
  // while the bare ServerData.Item names no item. Eight properties go in and three texts come out:
  // PlayerInfo unchanged and the two rebuilt lists.
  auto texts = net::MakeDownloadTexts(Props({
      {"ServerData.Item.coin", "12"},
      {"ServerData.Item.a.b", "3"},
      {"ServerData.Item", "ignored"},
      {"ServerData.Dictionary.neko", R"({"word":"neko","inputtime":"5","updateDate":9,"friendid":"F1","other":1})"},
      {"ServerData.nickname", "Mio"},
      {"ServerData.Present.3", "opened"},
      {"userdic2", "dropped"},
      {"PlayerInfo", R"({"SendWord":"hi"})"},
  }));
  EXPECT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts.count("ServerData.Item.coin"), 0u);
  EXPECT_EQ(texts["PlayerInfo"], R"({"SendWord":"hi"})");
  EXPECT_EQ(texts["Inventory"],
            R"({"m_itemList":[{"id":"coin","count":12,"updateDate":1,"uploadDate":2},)"
            R"({"id":"a.b","count":3,"updateDate":1,"uploadDate":2}]})");
  // The time given as the text "5" becomes a number, absent fields get defaults, the unknown field
  // is dropped, and uploadDate is updateDate plus one, here 9 + 1 = 10.
  EXPECT_EQ(texts["userdic2"],
            R"({"m_wordLst":[{"id":0,"word":"neko","attribute":[],"inputFrom":"","friendid":"F1","inputtime":5,)"
            R"("updateDate":9,"deleted":false,"uploadDate":10}],"m_deleteLst":[]})");

  // A word updated at the last date there is comes back as uploaded, not one past it.
  auto last = net::MakeDownloadTexts(
      Props({{"ServerData.Dictionary.x", R"({"word":"x","inputtime":1,"updateDate":9223372036854775807})"}}));
  EXPECT_NE(last["userdic2"].find(R"("updateDate":9223372036854775807,"deleted":false,"uploadDate":9223372036854775807)"),
            std::string::npos)
      << last["userdic2"];

  // Both lists are written even when no property feeds them.
  auto empty = net::MakeDownloadTexts(Props({{"userdic2", "dropped"}}));
  EXPECT_EQ(empty["userdic2"], R"({"m_wordLst":[],"m_deleteLst":[]})");
  EXPECT_EQ(empty["Inventory"], R"({"m_itemList":[]})");
}

TEST(SaveDataMappingTest, DownloadFailsAsAWholeOnABrokenProperty) {
  // The count 99999999999 does not fit in 32 bits. Two dictionary keys holding the same word clash
  // because the word inside the record counts, not the key. A raw Inventory is refused, unlike a
  // raw userdic2, which is dropped.
  const UserProperties cases[] = {
      {{"ServerData.Dictionary.x", R"({"inputtime":5})"}},
      {{"ServerData.Dictionary.x", R"({"word":"x"})"}},
      {{"ServerData.Dictionary.x", R"({"word":"x","inputtime":"soon"})"}},
      {{"ServerData.Item.coin", "many"}},
      {{"ServerData.Item.coin", "99999999999"}},
      {{"ServerData.Item.coin", "1"}, {"ServerData.Item.coin", "2"}},
      {{"ServerData.Dictionary.a", R"({"word":"w","inputtime":1})"}, {"ServerData.Dictionary.b", R"({"word":"w","inputtime":2})"}},
      {{"Inventory", "{}"}},
      {{"PlayerInfo", "a"}, {"PlayerInfo", "b"}},
  };
  for (const UserProperties& props : cases)
    EXPECT_THROW(net::MakeDownloadTexts(Props(props)), std::invalid_argument) << props.front().first;
}

TEST(SaveDataMappingTest, WordRecordsNeedAWordAndAnInputTime) {
  auto full = net::DeserializeDictionary(
      R"({"word":"neko","inputtime":7,"attribute":["x","y"],"inputFrom":"talk","friendid":"F","updateDate":"11"})");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->word, "neko");
  EXPECT_EQ(full->inputtime, 7);
  EXPECT_EQ(full->attribute, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(full->inputFrom, "talk");
  EXPECT_EQ(full->friendid, "F");
  EXPECT_EQ(full->updateDate, 11);
  // A record lacking either field, or text that is not JSON, gives an empty result and does not
  // throw; the caller decides what that means.
  EXPECT_FALSE(net::DeserializeDictionary(R"({"inputtime":7})"));
  EXPECT_FALSE(net::DeserializeDictionary(R"({"word":"neko"})"));
  EXPECT_FALSE(net::DeserializeDictionary("not json"));
}

}  // namespace
}  // namespace test
