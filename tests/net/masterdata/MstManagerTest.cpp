/*
 * Follows master-data tables between the built-in copies under assets, the cache under data and a
 * fake transport. The MstManagerFiles tests cover loading, where the cache is read first and the
 * built-in copy replaces it when it is absent or unreadable. The MstManagerUpdate tests start from
 * a filled cache and list served tables by digest and size. An update writes only the cache, so a
 * test must run a load before looking for new records through the manager. MakeEngine gives a
 * fresh start over the same folders.
 */
#include <gtest/gtest.h>

#include "MasterDataFixture.h"
#include "net/masterdata/MstRecords.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "net/masterdata/MstSettings.h"

namespace {

using mdtest::ItemLine;
namespace fs = std::filesystem;
using net::FileStreamExtensions::Md5Hex;

class MstManagerFiles : public mdtest::MasterDataTest {
 protected:
  // GetOne goes by the current time, so "(none)" stands for a record that is absent as well as one
  // outside its dates.
  std::string ItemName(const std::string& id) {
    auto item = Manager().GetOne<net::MstItem>(id);
    return item ? item->name : "(none)";
  }
  // An unreadable file becomes the text "(missing)", so comparing it with real content fails with
  // a readable value instead of accessing an empty optional.
  std::string Read(const fs::path& p) { return engine::Files::ReadFile(p).value_or("(missing)"); }
};

TEST_F(MstManagerFiles, FirstStartCopiesTheBuiltInTablesAndASecondReadsTheCache) {
  WriteAllBuiltIn(Table({{"i1", ItemLine("i1", "built-in")}}));
  Run(Manager().InitTask());
  EXPECT_EQ(ItemName("i1"), "built-in");
  for (auto* pkg : Manager().Packages()) {
    const std::string type(pkg->ImportType());
    EXPECT_EQ(Read(Cache(type)), Read(BuiltIn(type))) << type;
  }

  // With the assets gone, the second start can only succeed from what the first one wrote to the
  // cache.
  fs::remove_all(m_root / "assets");
  MakeEngine();
  Run(Manager().InitTask());
  EXPECT_EQ(ItemName("i1"), "built-in");
}

TEST_F(MstManagerFiles, CachedTableThatNoLongerReadsFallsBackToTheBuiltInCopy) {
  WriteAllBuiltIn(Table({{"i1", ItemLine("i1", "built-in")}}));
  Run(Manager().InitTask());
  struct Case {
    const char* name;
    std::string cached;
  };
  const net::MasterDataSettings defaults;
  // The plain text is a valid empty table and the key is accepted by EncryptTable, so the key is
  // the only thing wrong with this case.
  const std::string otherKey = *net::EncryptTable("{\n}\n", "0123456789abcdef0123456789abcdef", defaults.cryptoIv);
  // The list is built before the first overwrite, so "truncated" takes the first 16-byte block of
  // the cache InitTask wrote. "garbage" has 24 bytes and is no whole number of blocks, while "not
  // a table" decrypts properly but does not start with a brace line.
  for (const Case& c :
       {Case{"garbage", "not a cipher text at all"}, Case{"truncated", Read(Cache("MstItem")).substr(0, 16)},
        Case{"other key", otherKey}, Case{"not a table", Stored("[1,2,3]")}, Case{"empty", ""}}) {
    ASSERT_TRUE(engine::Files::WriteFileAtomic(Cache("MstItem"), c.cached));
    MakeEngine();
    mdtest::LogCapture log;
    Run(Manager().LoadAllTask());
    EXPECT_EQ(ItemName("i1"), "built-in") << c.name;
    EXPECT_EQ(Read(Cache("MstItem")), Read(BuiltIn("MstItem"))) << c.name << ": the cache is mended";
    EXPECT_TRUE(log.Contains("MstItem: the cached table does not read")) << c.name;
  }
}

TEST_F(MstManagerFiles, BrokenBuiltInCopyFailsTheLoadAndWritesNothing) {
  WriteAllBuiltIn(Table({{"i1", ItemLine("i1", "built-in")}}));
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    const char* failure;
  };
  // The second case puts back the file the first one removed. Its 16 bytes make one whole cipher
  // block, so the length alone does not give it away.
  std::vector<Case> cases{
      {"missing", [&] { fs::remove(BuiltIn("MstItem")); }, "MstItem read failed."},
      {"undecryptable", [&] { engine::Files::WriteFileAtomic(BuiltIn("MstItem"), "0123456789abcdef"); },
       "MstItem DeCrypte failed."},
  };
  for (const auto& c : cases) {
    // The previous case leaves the other tables cached, and each case has to start from the
    // built-in copies. remove_all accepts a folder that does not exist.
    fs::remove_all(m_root / "data");
    c.breakIt();
    MakeEngine();
    mdtest::LogCapture log;
    EXPECT_EQ(RunFailing(Manager().LoadAllTask()), c.failure) << c.name;
    EXPECT_FALSE(fs::exists(Cache("MstItem"))) << c.name;
    EXPECT_TRUE(fs::exists(Cache("MstCategory"))) << c.name << ": the other tables still load";
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1) << c.name;
  }
}

class MstManagerUpdate : public MstManagerFiles {
 protected:
  // The base set-up comes first because it provides the folders and the manager. InitTask then
  // fills the cache, which the update tests compare with the list.
  void SetUp() override {
    MstManagerFiles::SetUp();
    WriteAllBuiltIn(Table({{"i1", ItemLine("i1", "built-in")}}));
    Run(Manager().InitTask());
  }
  // Lists `type` with the digest of `body`, served at its own address.
  void Serve(const std::string& type, const std::string& body, std::int64_t size = -1, std::string digest = "") {
    const std::string url = "https://static.test/master01/" + type + ".json";
    // A negative size or an empty digest means the real one of the body. An explicit size of 0 is
    // kept, so a table can be listed as 0 bytes while its body is still served.
    Fake().table[type + ".json"] = {digest.empty() ? Md5Hex(body) : digest, url,
                                    size < 0 ? static_cast<std::int64_t>(body.size()) : size};
    Fake().bodies[url] = body;
  }
  std::string Current(const std::string& type) { return Read(Cache(type)); }
};

TEST_F(MstManagerUpdate, OnlyChangedListedTablesAreCountedAndFetched) {
  const std::string newItems = Stored(Table({{"i1", ItemLine("i1", "server")}}));
  const std::string newCategories = Stored(Table({{"c1", R"({"id":"c1","description":"Coins"})"}}));
  Serve("MstItem", newItems);                         // changed
  Serve("MstCategory", newCategories, 0);             // changed, listed size 0
  Serve("MstReward", Current("MstReward"));           // same digest
  std::string upper = Md5Hex(Current("MstCostume"));  // same digest in upper case
  // The digest from the list is compared as exact text, so unchanged bytes listed in upper case
  // count as changed.
  for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  Serve("MstCostume", Current("MstCostume"), -1, upper);
  Fake().table["MstUnknown.json"] = {"00", "https://static.test/unknown", 999};  // no such table

  // MstItem and MstCostume make up the sum. MstReward matches its cached digest, MstCategory adds
  // its listed 0, and the 999 bytes of MstUnknown belong to no registered table.
  const std::int64_t expected = static_cast<std::int64_t>(newItems.size() + Current("MstCostume").size());
  EXPECT_EQ(Run(Manager().CheckMasterUpdate()), expected);

  Run(Manager().UpdateAllTask());
  // Sorting keeps the order of the fetches out of the comparison.
  std::sort(Fake().fetched.begin(), Fake().fetched.end());
  EXPECT_EQ(Fake().fetched, (std::vector<std::string>{"https://static.test/master01/MstCostume.json",
                                                      "https://static.test/master01/MstItem.json"}));
  EXPECT_EQ(Current("MstItem"), newItems);
  EXPECT_EQ(ItemName("i1"), "built-in") << "an update does not reload";
  Run(Manager().LoadAllTask());
  EXPECT_EQ(ItemName("i1"), "server");
  EXPECT_EQ(Manager().GetMstPackage<net::MstCategoryPackage>()->Count(), 0) << "size 0 is not fetched";
  // MstItem now matches its listed digest, but MstCostume still differs by letter case and is
  // counted again.
  EXPECT_EQ(Run(Manager().CheckMasterUpdate()), static_cast<std::int64_t>(Current("MstCostume").size()));
}

TEST_F(MstManagerUpdate, BadFetchKeepsTheCachedTableAndFailsTheUpdate) {
  const std::string good = Stored(Table({{"i1", ItemLine("i1", "server")}}));
  struct Case {
    const char* name;
    std::string body;
    std::string listedDigest;  // empty: the body's own
    bool served;
    const char* failure;
  };
  // The first two cases list the digest of the good body, so the hash check stops them. The next
  // two list their own digest, pass that check and are caught when the content is decrypted and
  // examined.
  const std::vector<Case> cases{
      {"truncated", good.substr(0, good.size() - 16), Md5Hex(good), true, "MstItem hash mismatch."},
      {"other content", Stored("{\n}\n"), Md5Hex(good), true, "MstItem hash mismatch."},
      {"not a cipher text", "<html>502</html>", "", true, "MstItem DeCrypte failed."},
      {"decrypts to no table", Stored("<html>"), "", true, "MstItem DeCrypte failed."},
      {"transfer failure", good, "", false, "HTTP 404 for https://static.test/master01/MstItem.json"},
  };
  const std::string cached = Current("MstItem");
  const std::string newCategories = Stored(Table({{"c1", R"({"id":"c1","description":"Coins"})"}}));
  for (const auto& c : cases) {
    Fake().table.clear();
    Fake().bodies.clear();
    Serve("MstItem", c.body, -1, c.listedDigest);
    // Clearing here, before MstCategory is served, drops only the body of MstItem. Its list entry
    // stays, so the fetch is tried and ends in the 404.
    if (!c.served) Fake().bodies.clear();
    Serve("MstCategory", newCategories);
    mdtest::LogCapture log;
    EXPECT_EQ(RunFailing(Manager().UpdateAllTask()), c.failure) << c.name;
    EXPECT_EQ(Current("MstItem"), cached) << c.name << ": nothing good is overwritten";
    EXPECT_EQ(Current("MstCategory"), newCategories) << c.name << ": the other tables are still fetched";
    Run(Manager().LoadAllTask());
    EXPECT_EQ(ItemName("i1"), "built-in") << c.name;
  }
}

TEST_F(MstManagerUpdate, WithoutATransportNothingIsListed) {
  Serve("MstItem", Stored(Table({{"i1", ItemLine("i1", "server")}})));
  // The table stays listed in the fake, but without the service the check gives 0 and the update
  // ends without a failure.
  m_engine->RemoveService<net::IMstTransport>();
  EXPECT_EQ(Run(Manager().CheckMasterUpdate()), 0);
  Run(Manager().UpdateAllTask());
  EXPECT_TRUE(Fake().fetched.empty());
}

TEST_F(MstManagerUpdate, ClearedCacheIsFilledAgainFromTheBuiltInCopy) {
  Serve("MstItem", Stored(Table({{"i1", ItemLine("i1", "server")}})));
  Run(Manager().UpdateAllTask());
  fs::remove_all(m_root / "data" / "master01");
  Run(Manager().LoadAllTask());
  EXPECT_EQ(ItemName("i1"), "built-in");
  // The refilled cache holds the built-in bytes, so the server's table counts as changed again.
  // MstItem is the only body served, which makes begin() its entry.
  EXPECT_EQ(Run(Manager().CheckMasterUpdate()), static_cast<std::int64_t>(Fake().bodies.begin()->second.size()));
}

TEST(MstManagerScript, RegistersAsMstDataWhenMade) {
  engine::Engine e;
  // Instance() has to run before FindTarget, since making the manager is what registers it.
  auto& manager = net::MstManager::Instance();
  EXPECT_TRUE(foundation::ScriptRegistry::Get().FindTarget("MstData") == &manager);
}

TEST(MstManagerSetup, RegistersTheFifteenTablesOnceInOrder) {
  engine::Engine e;
  net::Setup::Init();
  // A second Init must add nothing, otherwise the names below would appear twice.
  net::Setup::Init();
  std::string names;
  for (auto* pkg : net::MstManager::Instance().Packages()) names += pkg->Name() + " ";
  EXPECT_EQ(names,
            "MstItemPackage MstCategoryPackage MstAchievementPackage MstAdMoviePackage MstMessagePackage "
            "MstPurchasePackage MstRewardPackage MstFurniturePackage MstFurnitureTypesPackage MstCostumePackage "
            "MstSettingsPackage MstTotalPeriodLoginBonusPackage MstLoginBonusCategoryPackage MstUserIconPackage "
            "MstLevelIconPackage ");
  EXPECT_TRUE(net::MstManager::Instance().GetMstPackageFromItem<net::MstLevelIcon>());
}

}  // namespace
