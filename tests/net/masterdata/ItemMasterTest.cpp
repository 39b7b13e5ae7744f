// The inventory over the real item table: the master tables of content/ packed as the content build
// packs them, loaded by the master manager as the game loads its built-in copy, and read through the
// item master that Setup::Init registers. The game parameters come from the content's settings asset.
#include <memory>

#include "MasterDataFixture.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/appstate/Inventory.h"
#include "foundation/persistence/SaveData.h"
#include "net/masterdata/MstPack.h"

namespace mdtest {
namespace {

using foundation::Inventory;

// Checks Inventory and the item master against the real master tables. SetUp packs the tables into
// the built-in folder before the manager's InitTask loads them, then loads the game parameters and
// the save data. The base fixture supplies the engine, the folders and the manager.
class ItemMasterTest : public MasterDataTest {
 protected:
  void SetUp() override {
    MasterDataTest::SetUp();
    // The engine comes from the base SetUp, so this must follow it. The preferences lie under the
    // test's own fresh folder, so no counts carry over from another test.
    m_engine->SetService(std::make_shared<engine::Prefs>(m_root / "prefs"));
    // The fixture leaves the key and IV of its settings at their defaults, so tables packed with
    // these defaults can be read by the manager.
    const net::MasterDataSettings defaults;
    std::vector<net::MstPackEntry> entries;
    ASSERT_TRUE(net::PackFolder(fs::path(MT_SOURCE_DIR) / "content" / "master", m_root / "assets" / "master01",
                                defaults.cryptoKey, defaults.cryptoIv, "", entries));
    Run(Manager().InitTask());
    params = foundation::GameParameter::LoadFile(fs::path(MT_SOURCE_DIR) / "content" / "settings" / "GameParameter.json");
    params->Setup();
    foundation::SaveData::Instance().LoadSaveData();
  }
  void TearDown() override {
    // params is still null when packing fails, because the assertion leaves SetUp early and
    // TearDown runs all the same.
    if (params) params->Clear();
    MasterDataTest::TearDown();
  }
  std::unique_ptr<foundation::GameParameter> params;
};

TEST_F(ItemMasterTest, CoinsAndBoostersAreKeptByTheirMasterIdentifiers) {
  Inventory::Add("Coin", 30, "test");
  EXPECT_EQ(Inventory::Get("Coin"), 30);
  // Both names read the same count: the 30 added as Coin are also there under FreeCoin.
  EXPECT_EQ(Inventory::Get("FreeCoin"), 30);
  Inventory::Consume("Coin", 12, "test");
  EXPECT_EQ(Inventory::Get("Coin"), 18);

  Inventory::Add("boost_WHoming", 2, "test");
  Inventory::Add("boost_Rainbow", 1, "test");
  Inventory::Consume("boost_WHoming", 1, "test");
  EXPECT_EQ(Inventory::Get("boost_WHoming"), 1);
  // The text is compared exactly and is not strict JSON: id and count are unquoted and a comma
  // follows the last element. The coins are of another category and do not appear.
  EXPECT_EQ(Inventory::GetListByCategory("Booster"), R"([{ id:"boost_WHoming", count:1 }, { id:"boost_Rainbow", count:1 }, ])");
}

TEST_F(ItemMasterTest, TheBoosterParameterIsTheTablesText) {
  auto* master = foundation::FindService<foundation::IItemMaster>();
  ASSERT_NE(master, nullptr);
  auto item = master->GetItem("boost_Rainbow");
  ASSERT_TRUE(item.has_value());
  EXPECT_EQ(item->category, "Booster");
  // The space after the colon matters, since the parameter is the table's own text and not JSON
  // written out again.
  EXPECT_NE(item->parameter.find("\"ColorSweepBomb\": 1"), std::string::npos) << item->parameter;
  EXPECT_FALSE(master->GetItem("no_such_item").has_value());
}

TEST_F(ItemMasterTest, HeartItemsNeedTheAppDataAndAreNeverKept) {
  EXPECT_THROW(Inventory::Get("Heart"), foundation::InvalidOperationException);
  EXPECT_THROW(Inventory::Add("Heart", 1, "present"), foundation::InvalidOperationException);  // no app data yet
  auto* app = engine::GameObject::Create("AppData")->AddComponent<foundation::AppData>();
  app->SetHeartCount(1);
  Inventory::Add("Heart", 3, "present");
  // 1 + 3 = 4: the hearts go to the app data, and the inventory's own list gets no entry for them.
  EXPECT_EQ(app->HeartCount(), 4);
  EXPECT_EQ(Inventory::Items().Find("Heart"), nullptr);
  // An unknown item throws even with the app data present, while GetItem just returns an empty
  // optional for it.
  EXPECT_THROW(Inventory::Add("no_such_item", 1, "test"), foundation::InvalidOperationException);
}

}  // namespace
}  // namespace mdtest
