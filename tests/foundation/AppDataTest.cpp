/*
 * Checks the game's state object over its saved records: finding members by name, reading and
 * writing values as JSON, the side effects of the setters, and the time at which records reach the
 * stored preferences. A setter changes a record and asks for a save, which is written about a
 * second later or when a lazy hold is released. Tests therefore flush a record first when they
 * want to see whether the next call asks for a save.
 */
#include <gtest/gtest.h>

#include "AppStateFixture.h"
#include "foundation/persistence/CryptPlayerPrefs.h"

using namespace foundation;

namespace {
class AppDataTest : public test::AppStateTest {
 protected:
  // Writes a pending save at once, leaving no request behind.
  template <class R>
  static void Flush(R& record) {
    // Releasing the hold writes a pending record without waiting for frames, so the pair works as
    // an immediate save.
    record.SetLazyWriteBack(true);
    record.SetLazyWriteBack(false);
  }
};
}  // namespace

TEST_F(AppDataTest, MembersAreFoundByNameInOrder) {
  struct Case { const char* name; const char* found; AppDataMember::Owner owner; };
  using O = AppDataMember::Owner;
  // Case is ignored in the member name, so puzzlelevel finds PuzzleLevel. The Profile prefix leads
  // to the player data but must be spelled exactly: ProfileTitle finds title, while profileTitle
  // below finds nothing.
  for (auto c : std::vector<Case>{{"puzzlelevel", "PuzzleLevel", O::AppData},
                                  {"HeartCount", "HeartCount", O::AppData},
                                  {"PuzzleClearTotal", "PuzzleClearTotal", O::PlayerInfo},
                                  {"ProfileFavoliteWord", "favoliteWord", O::PlayerData},
                                  {"favoliteword", "favoliteWord", O::PlayerData},
                                  {"ProfileTitle", "title", O::PlayerData},
                                  {"Title", "title", O::PlayerData},
                                  {"ConsumeHeart", "ConsumeHeart", O::AppData}}) {
    const AppDataMember* m = App().GetMember(c.name);
    EXPECT_EQ(m->name, c.found) << c.name;
    EXPECT_EQ(m->owner, c.owner) << c.name;
  }
  for (const char* missing : {"profileTitle", "nothing", ""}) {
    try {
      App().GetMember(missing);
      FAIL() << missing;
    } catch (const InvalidOperationException& e) {
      EXPECT_EQ(std::string(e.what()), std::string(missing) + " is not AppData member.");
    }
  }
  try {
    // ConsumeHeart can be found as a member but has no value to read, so reading it fails with the
    // same text as an unknown name, and asking for its type fails too.
    App().GetValue("ConsumeHeart");
    FAIL();
  } catch (const InvalidOperationException& e) {
    EXPECT_EQ(std::string(e.what()), "ConsumeHeart is not AppData member.");
  }
  EXPECT_THROW(GetFieldOrPropertyType(*App().GetMember("ConsumeHeart")), InvalidOperationException);
}

TEST_F(AppDataTest, ValuesByNameReadAndWriteThroughTheRecords) {
  App().SetValue("PuzzleClearTotal", JsonNode::Parse("7"));
  EXPECT_EQ(App().playerInfo().PuzzleClearTotal, 7);
  EXPECT_TRUE(App().playerInfo().IsSaveRequested());
  // As gives a null result when the stored type differs; the -1 then fails the comparison instead
  // of crashing the test.
  EXPECT_EQ(App().GetValue("PuzzleClearTotal").As<std::int64_t>() ? *App().GetValue("PuzzleClearTotal").As<std::int64_t>() : -1, 7);
  App().SetValue("ProfileTitle", JsonNode::Parse("\"hero\""));
  EXPECT_EQ(App().playerData().title, "hero");
  App().SetValue("puzzlelevel", JsonNode::Parse("12"));
  EXPECT_EQ(App().PuzzleLevel(), 12);
  // Values must come as JSON nodes, so a plain int is refused even for an int member. A JSON null
  // cannot become a number and gives the other exception type.
  EXPECT_THROW(App().SetValue("PuzzleLevel", std::any(12)), InvalidOperationException);
  EXPECT_THROW(App().SetValue("PuzzleLevel", JsonNode::Parse("null")), NullReferenceException);
  EXPECT_THROW(App().SetValueFromMemberInfo(nullptr, JsonNode::Parse("1")), NullReferenceException);
  EXPECT_THROW(App().GetValueFromMemberInfo(nullptr), NullReferenceException);
  // Version can be found by name but not written.
  EXPECT_THROW(App().SetValue("Version", JsonNode::Parse("\"2\"")), InvalidOperationException);
  // Through the script interface.
  JsonValue v = App().Invoke("GetValue", {JsonNode(JsonValue("PuzzleLevel"))});
  EXPECT_EQ(*v.As<std::int64_t>(), 12);
  App().SetValue("Nuvo", JsonNode::Parse(R"({"bodyName":"Party"})"));
  EXPECT_EQ(App().Item(Kind::Nuvo).bodyName, "Party");
}

TEST_F(AppDataTest, WriteRulesAndTheirEffects) {
  App().SetResourceCount(5);
  analytics->events.clear();
  Flush(App().playerInfo());
  // The event reports the change, not the new total: going from 5 to 3 gives -2.
  App().SetResourceCount(3);
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].name, "update_star");
  EXPECT_EQ(*analytics->events[0].data.at("amount").As<std::int64_t>(), -2);
  Flush(App().playerInfo());
  // Setting the value it already has sends no event and asks for no save.
  App().SetResourceCount(3);
  EXPECT_EQ(analytics->events.size(), 1u);
  EXPECT_FALSE(App().playerInfo().IsSaveRequested());

  App().SetActors({"a"});
  Flush(App().playerInfo());
  // Unlike the resource count, the actor list is not compared with its old value, so an equal list
  // asks for a save again.
  App().SetActors({"a"});
  EXPECT_TRUE(App().playerInfo().IsSaveRequested());  // always

  Flush(App().playerInfo());
  analytics->events.clear();
  App().SetVideoAdDaceItems("");
  EXPECT_TRUE(App().playerInfo().IsSaveRequested());
  EXPECT_TRUE(analytics->events.empty());
  App().SetVideoAdDaceItems("coin:5");
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].kind, "ad");
  EXPECT_EQ(*analytics->events[0].data.at("ad_id").As<std::string>(), "fieldDace");

  // The offset is taken into account: 09:00 at +09:00 is midnight UTC. The record keeps that
  // moment as ticks, and the text read back is in UTC.
  App().SetVideoAdFieldPlayDateString("2025-03-01T09:00:00+09:00");
  EXPECT_EQ(App().videoAdFieldPlayDate(), DateTime::FromCivil(2025, 3, 1, 0, 0, 0));
  EXPECT_EQ(App().playerInfo().videoAdFieldPlayDate, DateTime::FromCivil(2025, 3, 1).ticks);
  EXPECT_EQ(App().videoAdFieldPlayDateString(), "2025-03-01T00:00:00Z");
}

TEST_F(AppDataTest, AutoSkipTimeIsLookedUpOnceAndAfterEachChange) {
  EXPECT_EQ(App().AutoSkipTime(), 0.0f);
  App().SetAutoSkip(1);
  EXPECT_EQ(App().AutoSkipTime(), 1.5f);
  // Changing the table does not reach a time already looked up; it takes a call of SetAutoSkip to
  // look it up again.
  params.AutoSkipTimes[1] = 9;
  EXPECT_EQ(App().AutoSkipTime(), 1.5f);  // cached
  // The table has three entries, so index 7 is out of range and gives 0 instead of an error.
  App().SetAutoSkip(7);
  EXPECT_EQ(App().AutoSkipTime(), 0.0f);
  App().SetAutoSkip(2);
  EXPECT_EQ(App().AutoSkipTime(), 3.0f);
}

TEST_F(AppDataTest, RecordsAreWrittenAboutASecondAfterABurstOfChanges) {
  StepSeconds(0.5);  // started
  App().SetPuzzleLevel(3);
  App().SetNickName("Kei");
  // The level is set twice within one burst; the write takes the record as it stands at that time,
  // so 4 is stored and 3 never is.
  App().SetPuzzleLevel(4);
  EXPECT_EQ(CryptPlayerPrefs::GetString("PlayerData"), "");
  StepSeconds(1.5);
  std::string stored = CryptPlayerPrefs::GetString("PlayerData");
  auto node = JsonNode::Parse(stored);
  EXPECT_EQ(node["puzzleLevel"].Get<int>(), 4);
  // The JSON keys differ from the accessor names: the nickname is stored under "you".
  EXPECT_EQ(node["you"].Get<std::string>(), "Kei");
  EXPECT_EQ(node["usePuzzlePuppet"]["count"].Count(), 10);
}

TEST_F(AppDataTest, LazyWriteBackHoldsWritesUntilReleased) {
  StepSeconds(0.5);
  App().SetLazyWriteBack(true);
  App().SetPuzzleLevel(8);
  App().SetFieldName("Beach");
  // Five seconds are far beyond the usual delay of about one, so it is the hold that keeps the
  // store empty. Releasing it writes both records at once, with no further step.
  StepSeconds(5);
  EXPECT_EQ(CryptPlayerPrefs::GetString("PlayerData"), "");
  App().SetLazyWriteBack(false);
  EXPECT_NE(CryptPlayerPrefs::GetString("PlayerData").find("\"puzzleLevel\":8"), std::string::npos);
  EXPECT_NE(CryptPlayerPrefs::GetString("PlayerInfo").find("\"FieldName\":\"Beach\""), std::string::npos);
}

TEST_F(AppDataTest, NewRecordsHaveTheirDefaultsAndKeepTenCostumeSlots) {
  PlayerInfo& info = App().playerInfo();
  EXPECT_EQ(info.HeartCount, -1);
  EXPECT_TRUE(info.IsNotificationsEnable && info.IsBgmVolumeEnable && info.IsSeVolumeEnable &&
              info.IsMimletSeVolumeEnable);
  EXPECT_EQ(info.FieldName, "Field");
  EXPECT_TRUE(App().IsFirstplay());
  App().SetItem(Kind::Wistel, {"Winter"});
  Flush(info);
  // Reading into a new record proves that the costume came through the stored text. Wistel has
  // slot 6, and the unused slots must survive the trip, or the indexes would shift.
  auto back = std::make_shared<PlayerInfo>();
  FromJsonOverwrite(CryptPlayerPrefs::GetString("PlayerInfo"), *back);
  ASSERT_EQ(back->puppetData.size(), 10u);
  EXPECT_EQ(back->puppetData[6].bodyName, "Winter");
  EXPECT_EQ(back->puppetData[0].bodyName, "");
  // The counter asks its record to be saved.
  Flush(App().playerData());
  App().UsePuzzlePuppet().Set(2, 4);
  EXPECT_TRUE(App().playerData().IsSaveRequested());
  // The counter has ten slots, 0 to 9, so 10 is the first index refused.
  EXPECT_THROW(App().UsePuzzlePuppet().Set(10, 1), std::out_of_range);
}

TEST_F(AppDataTest, AClearedSaveDataGivesFreshRecords) {
  App().SetPuzzleLevel(9);
  // The level is saved first, so the 0 below shows that the clear replaces a record that was
  // really stored. The same AppData object must pick up the fresh record.
  Flush(App().playerData());
  SaveData::Instance().SaveDataClear();
  EXPECT_EQ(App().PuzzleLevel(), 0);
}
