/*
 * Drives SaveData on a hand-moved clock with a fake network and a real preferences file. Saves are
 * written locally and then uploaded later, and the tests measure both sides: the send times and
 * contents recorded by the fake, and the values stored under the record's key. The upload tests
 * cover delay, spacing, holding back, failure and changes made in flight. The storage tests cover
 * unreadable records, failed writes, restore, and recovery from the backup file, where a lost
 * record holds uploads back until it is settled.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Prefs.h"

#include "foundation/persistence/CryptPlayerPrefs.h"
#include "foundation/persistence/SaveData.h"
#include "FakeNetwork.h"
#include "TestSupport.h"

using namespace foundation;

namespace {

// The default "init" lets a test tell an untouched member from a loaded one. The order of Fields
// is also the order of the members in the JSON texts expected below.
struct Rec {
  int a = 0;
  std::string b = "init";
  static constexpr std::string_view TypeName() { return "Rec"; }
  static constexpr auto Fields() { return std::make_tuple(Field("a", &Rec::a), Field("b", &Rec::b)); }
};

struct Other {
  int x = 0;
  static constexpr std::string_view TypeName() { return "Other"; }
  static constexpr auto Fields() { return std::make_tuple(Field("x", &Other::x)); }
};

class SaveDataTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto fake = std::make_shared<test::FakeNetwork>();
    net = fake.get();
    eng().SetService<ISaveDataNetwork>(fake);
    sd().SetObjectType<Rec>("Rec");
  }
  SaveData& sd() { return SaveData::Instance(); }
  // Changes a on the loaded record rather than on a new one, so b keeps its current value.
  void SaveRec(int a) {
    auto r = sd().Load<Rec>();
    r->a = a;
    sd().Save("Rec", r, false);
  }
  // Seconds from the test's start at which each send happened.
  std::vector<double> SendTimes() {
    std::vector<double> out;
    // Counts from start, so a test that uses this must set start before its first step.
    for (auto& s : net->sends) out.push_back((s.at - start).TotalSeconds());
    return out;
  }
  test::FakeNetwork* net = nullptr;
  DateTime start;
};

}  // namespace

TEST_F(SaveDataTest, ABurstAfterAQuietMinuteGoesUpFiveSecondsAfterItsLastSave) {
  start = Now();
  sd().LoadSaveData();
  StepSeconds(60);
  SaveRec(1);
  StepSeconds(1);
  SaveRec(2);
  StepSeconds(1);
  SaveRec(3);
  StepSeconds(20);
  // The saves fall at 60, 61 and 62 seconds, and five seconds after the last is 67. Steps of half
  // a second land on these times exactly, so the doubles can be compared for equality.
  EXPECT_EQ(SendTimes(), (std::vector<double>{67}));
  ASSERT_EQ(net->sends.size(), 1u);
  auto& value = std::get<UploadRecord>(net->sends[0].datas.at("Rec"));
  EXPECT_EQ(value.json, R"({"a":3,"b":"init"})");
  EXPECT_EQ(value.typeName, "Rec");
}

TEST_F(SaveDataTest, UploadsStayThirtySecondsApart) {
  start = Now();
  sd().LoadSaveData();
  StepSeconds(60);
  SaveRec(1);  // reserved for 65
  StepSeconds(15);
  SaveRec(2);  // 75: ten seconds after the reservation, so 65 + 30
  StepSeconds(40);
  // Five seconds after the second save would be 80, but the spacing of thirty seconds from the
  // send at 65 moves it to 95.
  EXPECT_EQ(SendTimes(), (std::vector<double>{65, 95}));
}

TEST_F(SaveDataTest, SavingTheSameContentTwiceWritesAndUploadsOnce) {
  sd().LoadSaveData();
  StepSeconds(60);
  SaveRec(5);
  std::string stored = prefs().GetString("1.0.0:Rec");
  SaveRec(5);
  // Reads the preferences under the prefixed key, so it is the value as stored that must not
  // change.
  EXPECT_EQ(prefs().GetString("1.0.0:Rec"), stored);
  StepSeconds(10);
  EXPECT_EQ(net->sends.size(), 1u);
  StepSeconds(60);
  EXPECT_EQ(net->sends.size(), 1u);  // uploaded, nothing new
}

TEST_F(SaveDataTest, LazyWriteBackHoldsUploadsUntilSwitchedOff) {
  start = Now();
  sd().LoadSaveData();
  StepSeconds(60);
  sd().SetLazyWriteBack(true);
  SaveRec(1);
  // Only the upload is held back; the local write happens at once.
  EXPECT_EQ(CryptPlayerPrefs::GetString("Rec"), R"({"a":1,"b":"init"})");
  StepSeconds(30);
  EXPECT_TRUE(net->sends.empty());
  sd().SetLazyWriteBack(false);
  StepSeconds(5);
  // The hold ends at 60 + 30 = 90 and the send follows at 91, without another five seconds of
  // delay.
  EXPECT_EQ(SendTimes(), (std::vector<double>{91}));
}

TEST_F(SaveDataTest, OfflineUploadsClearTheRequestAndReportFailureWithoutSending) {
  net->offline = true;
  sd().LoadSaveData();
  SaveRec(1);
  StepSeconds(10);
  EXPECT_FALSE(sd().IsUploadRequested());
  EXPECT_FALSE(sd().IsUploadRunning());
  EXPECT_TRUE(net->sends.empty());
  // Still due: the next request sends it once online.
  net->offline = false;
  // Nothing has been saved since, so this send shows that the offline attempt did not mark the
  // entry as uploaded.
  sd().UploadRequest(true);
  StepSeconds(1);
  ASSERT_EQ(net->sends.size(), 1u);
}

TEST_F(SaveDataTest, AFailedOrThrowingSendNeverStopsLaterUploads) {
  sd().LoadSaveData();
  // One round has the send throw and the other has it answer false. Each then repeats the request
  // with a working network.
  struct Case { bool throws; bool answer; };
  for (auto c : std::vector<Case>{{true, true}, {false, false}}) {
    net->sends.clear();
    net->throwOnSend = c.throws;
    net->answer = c.answer;
    // sends has just been cleared, so the values are 10 and 20. They differ so that the second
    // round has a change to upload.
    SaveRec(static_cast<int>(net->sends.size()) + (c.throws ? 10 : 20));
    sd().UploadRequest(true);
    StepSeconds(1);
    EXPECT_EQ(net->sends.size(), 1u);
    EXPECT_FALSE(sd().IsUploadRunning());
    net->throwOnSend = false;
    net->answer = true;
    sd().UploadRequest(true);
    StepSeconds(1);
    EXPECT_EQ(net->sends.size(), 2u) << "the failed entry goes up again";
  }
  EXPECT_TRUE(log.Contains("connection refused"));
}

TEST_F(SaveDataTest, AChangeDuringAnUploadStaysDue) {
  sd().LoadSaveData();
  net->holdUntilReleased = true;
  SaveRec(1);
  sd().UploadRequest(true);
  StepSeconds(1);
  ASSERT_EQ(net->sends.size(), 1u);
  EXPECT_TRUE(sd().IsUploadRunning());
  SaveRec(2);  // while the first send is in flight
  // Lets the first send finish. It carried the record with a = 1, so its success must not settle
  // the later save of 2.
  net->released = true;
  StepSeconds(1);
  EXPECT_FALSE(sd().IsUploadRunning());
  net->holdUntilReleased = false;
  sd().UploadRequest(true);
  StepSeconds(1);
  ASSERT_EQ(net->sends.size(), 2u);
  EXPECT_EQ(std::get<UploadRecord>(net->sends[1].datas.at("Rec")).json, R"({"a":2,"b":"init"})");
}

TEST_F(SaveDataTest, TextsUnderUnregisteredKeysAndTheDefaultKey) {
  sd().SaveText("script.key", "hello", true);
  EXPECT_EQ(sd().LoadText("script.key"), "hello");
  EXPECT_EQ(CryptPlayerPrefs::GetString("script.key"), "hello");
  auto rec = sd().Load<Rec>();
  // Loading a record that was never saved creates its entry with the default values, which
  // LoadText then returns as JSON.
  EXPECT_TRUE(sd().HasEntry("Rec"));
  EXPECT_EQ(sd().LoadText("Rec"), R"({"a":0,"b":"init"})");
  // A record under a text key is refused before anything is stored.
  EXPECT_THROW(sd().Save("script.key2", std::make_shared<Other>(), false), InvalidOperationException);
  EXPECT_FALSE(CryptPlayerPrefs::HasKey("script.key2"));
  // Uses try and catch instead of EXPECT_THROW because the message is compared too; FAIL ends the
  // test if nothing is thrown.
  try {
    sd().Load<Other>("Rec");
    FAIL();
  } catch (const InvalidOperationException& e) {
    EXPECT_EQ(std::string(e.what()), "SaveData.Load(Rec, Other) => result(Rec) type missmutch.");
  }
}

TEST_F(SaveDataTest, UnreadableRecordsAreLoggedAndDoNotBlockTheOthers) {
  sd().SetObjectType<Other>("Other");
  // Puts a text where an integer belongs and a null where a string belongs; b must keep its
  // default.
  CryptPlayerPrefs::SetString("Rec", R"({"a": "x", "b": null})");
  CryptPlayerPrefs::SetString("Other", R"({"x": 4})");
  // Written straight to the preferences, past the encryption, so the value cannot be decrypted.
  prefs().SetString("1.0.0:Broken", "garbage");
  sd().SetObjectType<Rec>("Broken");
  sd().LoadSaveData();
  EXPECT_TRUE(sd().IsLoaded);
  EXPECT_EQ(sd().Load<Rec>()->b, "init");
  EXPECT_EQ(sd().Load<Other>()->x, 4);
  EXPECT_EQ(sd().Load<Rec>("Broken")->a, 0);
  EXPECT_EQ(log.Errors().size(), 2u);  // the null member and the undecryptable text
  for (const char* bad : {"{", "[1,2", "\"text\"", "{\"a\":1e999}"}) {
    CryptPlayerPrefs::SetString("Other", bad);
    // The shared instance has already loaded its record of this type, so each bad text needs a new
    // SaveData that reads the store afresh.
    SaveData fresh;
    fresh.SetObjectType<Other>("Other");
    EXPECT_EQ(fresh.Load<Other>()->x, 0) << bad;
  }
}

TEST_F(SaveDataTest, RestoreReplacesTheDataButKeepsTheLoginIdentity) {
  // Two keys of the login identity and one other key: Restore must keep the first two and drop
  // CacheCleared, while the plain clear further down drops RequestToken as well.
  CryptPlayerPrefs::SetString("RequestToken", "token-1");
  CryptPlayerPrefs::SetString("publicId", "pub-1");
  CryptPlayerPrefs::SetString("CacheCleared", "1");
  SaveRec(9);
  int cleared = 0;
  auto sub = sd().OnSaveDataCleared.Subscribe([&](const engine::Unit&) { ++cleared; });
  sd().Restore({{"Rec", R"({"a":42})"}, {"script.key", "v"}});
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(sd().Load<Rec>()->a, 42);
  EXPECT_EQ(sd().LoadText("script.key"), "v");
  EXPECT_EQ(CryptPlayerPrefs::GetString("RequestToken"), "token-1");
  EXPECT_EQ(CryptPlayerPrefs::GetString("publicId"), "pub-1");
  EXPECT_FALSE(CryptPlayerPrefs::HasKey("CacheCleared"));
  // A plain clear is a fresh install.
  sd().SaveDataClear();
  EXPECT_FALSE(CryptPlayerPrefs::HasKey("RequestToken"));
  EXPECT_FALSE(sd().HasEntry("Rec"));
}

TEST_F(SaveDataTest, ASaveThatCannotBeWrittenIsNotTakenAsDoneAndIsTriedAgain) {
  start = Now();
  sd().LoadSaveData();
  const std::filesystem::path file = prefs().file();
  std::filesystem::create_directories(file);  // a folder where the preferences file goes: every write fails
  auto r = sd().Load<Rec>();
  r->a = 7;
  EXPECT_FALSE(sd().Save("Rec", r, false));
  EXPECT_TRUE(sd().IsSavePending("Rec"));
  EXPECT_FALSE(log.Errors().empty());
  StepSeconds(20);
  EXPECT_TRUE(net->sends.empty());  // what is not stored is not uploaded either
  EXPECT_TRUE(sd().IsSavePending("Rec"));

  std::filesystem::remove_all(file);
  // One second longer than the retry interval, so the pending save gets its second attempt now
  // that the folder is gone.
  StepSeconds(SaveData::SAVE_RETRY + 1);
  EXPECT_FALSE(sd().IsSavePending("Rec"));
  // A second Prefs object on the same file shows that the value reached the disk and not just the
  // memory of the first.
  engine::Prefs reread(file);
  ASSERT_TRUE(reread.Load());
  EXPECT_EQ(CryptPlayerPrefs::Decrypt(reread.GetString(CryptPlayerPrefs::StoredKey("Rec"))), R"({"a":7,"b":"init"})");
  StepSeconds(10);
  ASSERT_EQ(net->sends.size(), 1u);
  EXPECT_EQ(std::get<UploadRecord>(net->sends[0].datas.at("Rec")).json, R"({"a":7,"b":"init"})");
}

TEST_F(SaveDataTest, ALaterSaveOfTheKeyTakesThePlaceOfAFailedOne) {
  sd().LoadSaveData();
  const std::filesystem::path file = prefs().file();
  std::filesystem::create_directories(file);
  EXPECT_FALSE(sd().SaveText("note", "first", true));
  // With the folder gone, the next write of the same key can succeed and must also cancel the
  // pending one.
  std::filesystem::remove_all(file);
  EXPECT_TRUE(sd().SaveText("note", "second", true));
  EXPECT_FALSE(sd().IsSavePending("note"));
  StepSeconds(SaveData::SAVE_RETRY + 1);  // the failed "first" is not written over it
  EXPECT_EQ(CryptPlayerPrefs::GetString("note"), "second");
}

namespace {
// Changes the stored value of key in the preferences file itself (not its backup).
void DamageStored(const std::filesystem::path& file, const std::string& key, const std::function<void(std::string&)>& edit) {
  // A missing file is read as an empty object, and the lookup of the key below then throws.
  auto j = nlohmann::json::parse(engine::Files::ReadFile(file).value_or("{}"));
  std::string value = j.at(CryptPlayerPrefs::StoredKey(key)).get<std::string>();
  edit(value);
  j[CryptPlayerPrefs::StoredKey(key)] = value;
  // A fatal assertion leaves only this function, which has to return void for it; the calling test
  // goes on.
  ASSERT_TRUE(engine::Files::WriteFileAtomic(file, j.dump()));
}
// The first changes the marker's block (the value does not decrypt); the second a middle block (it decrypts
// to text that does not read).
void Undecryptable(std::string& v) { v.replace(0, 4, v[0] == 'A' ? "BBBB" : "AAAA"); }
// Picks 'B' where the character is 'A' and 'A' otherwise, so the value always changes while its
// length stays the same.
void Garbled(std::string& v) { v[v.size() / 2] = v[v.size() / 2] == 'A' ? 'B' : 'A'; }
}  // namespace

TEST_F(SaveDataTest, ARecordThatNoLongerReadsIsTakenFromTheBackup) {
  SaveRec(8);
  const auto file = prefs().file();
  for (auto* damage : {&Undecryptable, &Garbled}) {
    // Saved before the damage in each round, because DamageStored edits the file and not the
    // values in memory.
    ASSERT_TRUE(prefs().Save());
    DamageStored(file, "Rec", damage);
    // Without this reload the memory would still hold the whole record. The check passed in lets
    // Load reject a damaged one.
    prefs().Load(CryptPlayerPrefs::IsIntactRecord);
    SaveData fresh;
    fresh.SetObjectType<Rec>("Rec");
    fresh.LoadSaveData();
    EXPECT_EQ(fresh.Load<Rec>()->a, 8);
    EXPECT_FALSE(fresh.HasLostRecords());
    EXPECT_EQ(CryptPlayerPrefs::GetString("Rec"), R"({"a":8,"b":"init"})") << "the stored value is mended";
  }
}

TEST_F(SaveDataTest, ALostRecordHoldsUploadsAcrossStartsUntilItIsSettled) {
  SaveRec(8);
  const auto file = prefs().file();
  const auto backup = std::filesystem::path(file.string() + ".bak");
  // Both copies are damaged, each in its own way, so the backup cannot stand in and the record
  // counts as lost.
  DamageStored(file, "Rec", &Undecryptable);
  DamageStored(backup, "Rec", &Garbled);
  prefs().Load(CryptPlayerPrefs::IsIntactRecord);
  {
    SaveData first;
    first.SetObjectType<Rec>("Rec");
    first.LoadSaveData();
    EXPECT_TRUE(first.HasLostRecords());
    EXPECT_EQ(first.Load<Rec>()->a, 0);
  }
  // The next start reads a fresh record where the lost one was, and still holds its uploads back.
  CryptPlayerPrefs::SetString("Rec", R"({"a":1})");
  ASSERT_TRUE(CryptPlayerPrefs::Save());
  prefs().Load(CryptPlayerPrefs::IsIntactRecord);
  SaveData second;
  second.SetObjectType<Rec>("Rec");
  second.LoadSaveData();
  // The record itself reads well by now, so the loss can be known only from the mark kept in the
  // preferences.
  EXPECT_TRUE(second.HasLostRecords());
  auto r = second.Load<Rec>();
  r->a = 2;
  second.Save("Rec", r, false);
  StepSeconds(60);
  EXPECT_TRUE(net->sends.empty()) << "a fresh record must not go over the server's copy";
  // Settles the loss in favour of the local data: the mark goes away, and the save that was held
  // for a minute is sent within two seconds.
  second.KeepDeviceData();
  StepSeconds(2);
  ASSERT_EQ(net->sends.size(), 1u);
  EXPECT_FALSE(CryptPlayerPrefs::HasKey(SaveData::kLostMarkKey));

  // A restore from the server settles a loss as well.
  prefs().SetString(CryptPlayerPrefs::StoredKey("Other"), "garbage");
  SaveData third;
  third.SetObjectType<Other>("Other");
  third.LoadSaveData();
  EXPECT_TRUE(third.HasLostRecords());
  // The restored record replaces the unreadable one, so this also clears the loss and its mark,
  // without KeepDeviceData.
  third.Restore({{"Other", R"({"x":42})"}});
  EXPECT_FALSE(third.HasLostRecords());
  EXPECT_EQ(third.Load<Other>()->x, 42);
  EXPECT_FALSE(CryptPlayerPrefs::HasKey(SaveData::kLostMarkKey));
}
