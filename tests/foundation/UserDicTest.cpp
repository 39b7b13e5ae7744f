/*
 * Checks the user dictionary: words come in as JSON, live in a word list and go to a trash box
 * when they are deleted. An upload has two steps, MakeUploadData to collect what is due and
 * PostUpload to record the outcome, and Advance moves the clock between them so that changes and
 * uploads get different dates. The tests share the static list behind UserDic and count on finding
 * it empty. The last ones cover the stored text and the way in through a script call.
 */
#include <gtest/gtest.h>

#include "AppStateFixture.h"
#include "foundation/appstate/UserDic.h"
#include "foundation/persistence/CryptPlayerPrefs.h"

using namespace foundation;

namespace {

class UserDicTest : public test::AppStateTest {
 protected:
  // The extra text goes in behind the last member, so it must bring its own leading comma. It may
  // repeat a key: the update test passes a second inputFrom, and the later one wins.
  static std::string Word(const std::string& word, const std::string& extra = "") {
    return R"({"id":1,"word":")" + word + R"(","attribute":["noun"],"inputFrom":"talk","inputtime":5)" + extra + "}";
  }
  // This makes the same call that begins an upload, so the tests use it only after PostUpload has
  // closed the round before.
  std::vector<std::string> UploadKeys() {
    std::vector<std::string> keys;
    for (auto& [k, v] : UserDic::Words().MakeUploadData()) keys.push_back(k);
    return keys;
  }
};

}  // namespace

TEST_F(UserDicTest, WordsAreAddedReadAndListed) {
  EXPECT_EQ(UserDic::GetAll(), "[]");
  UserDic::AddWord(Word("apple", R"(,"friendid":"f1")"));
  UserDic::AddWord(Word("pear"));
  auto all = JsonNode::Parse(UserDic::GetAll());
  ASSERT_EQ(all.Count(), 2);
  EXPECT_EQ(all[0]["word"].Get<std::string>(), "apple");
  EXPECT_EQ(all[0]["friendid"].Get<std::string>(), "");  // not taken over
  EXPECT_EQ(all[1]["attribute"][0].Get<std::string>(), "noun");
  EXPECT_EQ(JsonNode::Parse(UserDic::GetWord("pear"))["inputFrom"].Get<std::string>(), "talk");
  // Reading an unknown word gives an empty string, while updating or deleting one throws.
  EXPECT_EQ(UserDic::GetWord("plum"), "");
}

TEST_F(UserDicTest, ErrorsNameTheWord) {
  UserDic::AddWord(Word("apple"));
  struct Case { std::function<void()> call; const char* message; };
  // The dollar sign is part of the expected message. The texts null and [1] are valid JSON but not
  // objects, so they get the same message as each other.
  for (auto& c : std::vector<Case>{{[] { UserDic::UpdateWord(Word("plum")); }, "not found word($plum) data."},
                                   {[] { UserDic::DeleteWord("plum"); }, "not found word($plum) data."},
                                   {[] { UserDic::AddWord("null"); }, "invalid word data."},
                                   {[] { UserDic::AddWord("[1]"); }, "invalid word data."}}) {
    try {
      c.call();
      // FAIL returns from the test, so a call that does not throw also keeps the remaining cases
      // from running.
      FAIL() << c.message;
    } catch (const InvalidOperationException& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  EXPECT_THROW(UserDic::AddWord(Word("apple")), InvalidOperationException);
  EXPECT_THROW(UserDic::AddWord("{not json"), InvalidOperationException);
  // The refused duplicate and the unreadable text have left the list as it was.
  EXPECT_EQ(UserDic::Words().Count(), 1);
}

TEST_F(UserDicTest, UpdatingKeepsTheUploadStateButMakesTheWordDue) {
  UserDic::AddWord(Word("apple"));
  // The returned data is dropped; the call is needed because PostUpload settles what was collected
  // here.
  UserDic::Words().MakeUploadData();
  Advance(1);
  UserDic::Words().PostUpload(true);
  EXPECT_TRUE(UploadKeys().empty());
  // Puts the update later than the upload, so that the dates alone can show the word is due again.
  Advance(1);
  UserDic::UpdateWord(Word("apple", R"(,"inputFrom":"field")"));
  SaveWordData* w = UserDic::Words().Container().Find("apple");
  EXPECT_EQ(w->inputFrom, "field");
  EXPECT_FALSE(w->deleted);
  // The update replaces the contents but keeps the date that PostUpload recorded.
  EXPECT_NE(w->uploadDate, 0);
  EXPECT_EQ(UploadKeys(), (std::vector<std::string>{"ServerData.Dictionary.apple"}));
}

TEST_F(UserDicTest, DeletionsGoUpOnceAndLeaveTheTrashBoxExactly) {
  UserDic::AddWord(Word("apple"));
  UserDic::AddWord(Word("pear"));
  UserDic::Words().MakeUploadData();
  Advance(1);
  UserDic::Words().PostUpload(true);
  Advance(1);
  UserDic::DeleteWord("apple");
  EXPECT_EQ(UserDic::GetWord("apple"), "");
  EXPECT_EQ(JsonNode::Parse(UserDic::GetAll()).Count(), 1);
  auto data = UserDic::Words().MakeUploadData();
  // Pear was uploaded in the first round and has not changed since, so the deletion of apple is
  // the only item.
  ASSERT_EQ(data.size(), 1u);
  EXPECT_TRUE(JsonNode::Parse(std::get<std::string>(data.at("ServerData.Dictionary.apple")))["deleted"].Get<bool>());
  // Deleted again while the upload is in flight: the newer deletion stays.
  UserDic::AddWord(Word("plum"));
  // No Advance stands between MakeUploadData and this deletion, so the two may carry the same
  // date, and plum must still not count as sent.
  UserDic::DeleteWord("plum");
  Advance(1);
  UserDic::Words().PostUpload(true);  // a deletions-only upload clears what it sent
  // Only what was sent leaves the trash box. Emptying it whole would drop the deletion of plum
  // before it was ever uploaded.
  EXPECT_EQ(UserDic::Words().TrashBox().Find("apple"), nullptr);
  EXPECT_NE(UserDic::Words().TrashBox().Find("plum"), nullptr);
  EXPECT_EQ(UploadKeys(), (std::vector<std::string>{"ServerData.Dictionary.plum"}));
}

TEST_F(UserDicTest, ADeletedWordAddedAgainIsLiveAndItsDeletionIsNotSent) {
  UserDic::AddWord(Word("apple"));
  UserDic::DeleteWord("apple");
  UserDic::AddWord(Word("apple"));
  EXPECT_NE(UserDic::GetWord("apple"), "");
  // Adding the word again does not take its old deletion out of the trash box. Both would use the
  // same upload key, and the live word must win, or the upload would delete a word the user still
  // has.
  EXPECT_NE(UserDic::Words().TrashBox().Find("apple"), nullptr);
  auto data = UserDic::Words().MakeUploadData();
  ASSERT_EQ(data.size(), 1u);
  EXPECT_FALSE(JsonNode::Parse(std::get<std::string>(data.at("ServerData.Dictionary.apple")))["deleted"].Get<bool>());
  Advance(1);
  UserDic::Words().PostUpload(true);
  // One successful upload settles the live word and the old deletion together.
  EXPECT_FALSE(UserDic::Words().HasUploadItem());
}

TEST_F(UserDicTest, StoredFormRoundTripsAndABrokenStoreIsLogged) {
  EXPECT_EQ(UserDic::Words().Serialize(), R"({"m_wordLst":[],"m_deleteLst":[]})");
  UserDic::AddWord(Word("apple"));
  UserDic::AddWord(Word("pear"));
  UserDic::DeleteWord("pear");
  std::string text = UserDic::Words().Serialize();
  WordList back;
  back.Deserialize(text);
  // Count covers the live words only; pear comes back in the trash box with its deleted mark.
  EXPECT_EQ(back.Count(), 1);
  EXPECT_TRUE(back.TrashBox().Find("pear")->deleted);
  auto node = JsonNode::Parse(text)["m_wordLst"][0];
  std::vector<std::string> keys;
  for (JsonNode e : node) keys.push_back(*e.Key());
  // The stored form is fixed down to the order of its keys, so a renamed, added or moved field
  // fails here.
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "word", "attribute", "inputFrom", "friendid", "inputtime",
                                            "updateDate", "deleted", "uploadDate"}));
  EXPECT_THROW(back.Deserialize("{broken"), InvalidOperationException);
  EXPECT_TRUE(log.Contains("does not read"));
  // A text that does not parse leaves the words read before in place.
  EXPECT_EQ(back.Count(), 1);
}

TEST_F(UserDicTest, TheComponentRegistersAndSaves) {
  auto* go = engine::GameObject::Create("UserDic");
  go->AddComponent<UserDic>();
  StepSeconds(0.5);
  // The component offers itself to scripts under the same name that its data is stored under.
  EXPECT_EQ(scripts->targets.count("userdic2"), 1u);
  scripts->targets["userdic2"]->Invoke("AddWord", {JsonNode(JsonValue(Word("kiwi")))});
  // Nothing here asks for a save: the added word must reach the preferences while these frames
  // run.
  StepSeconds(0.5);
  EXPECT_NE(CryptPlayerPrefs::GetString("userdic2").find("kiwi"), std::string::npos);
}
