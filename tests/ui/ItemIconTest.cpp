/*
 * Checks how an item id turns into an icon address, a name and a loaded sprite, and how long the
 * loaded asset is kept. The fixture fills the item and costume tables and writes small icon files
 * into a temporary content folder, so a lookup passes through the master data first and the asset
 * system second. Loads finish only as the scene steps frames, which lets a test destroy the owner
 * in between. Reference counts then tell whether the asset was given back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "DialogTestSupport.h"
#include "engine/Files.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Graphic.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "net/masterdata/MstTableText.h"
#include "ui/dialogs/AddressableResource.h"
#include "ui/dialogs/ItemIcon.h"

namespace {

using namespace engine;
using ui::ItemIcon;

// The first bytes of a PNG file, enough for the asset system to read its size.
std::string PngHeader(std::uint32_t w, std::uint32_t h) {
  std::string b("\x89PNG\r\n\x1a\n", 8);
  // The length is passed explicitly because the literal begins with zero bytes; without it the
  // string would end at the first of them and come out empty.
  b += std::string("\0\0\0\x0d", 4) + "IHDR";
  // Writes each size with the most significant byte first, as PNG stores it: 48 becomes 00 00 00
  // 30.
  for (std::uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xff);
  b += std::string("\x08\x06\0\0\0", 5);
  return b;
}

// Glues the record together without escaping, so ids and categories must not hold quotes or
// backslashes. The name is derived from the id, "Sofa" giving "Sofa name", which the name lookup
// below relies on.
std::string Item(const std::string& id, const std::string& category) {
  return R"({"id":")" + id + R"(","name":")" + id + R"( name","category":")" + category +
         R"(","StartDate":"2000-01-01T00:00:00Z","EndDate":"2100-01-01T00:00:00Z"})";
}

class ItemIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    // Removing the folder first clears what an aborted run with the same id may have left.
    m_dir = std::filesystem::temp_directory_path() / ("mt-ui-icons-" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_dir);
    Assets::Get().SetContentFolder(m_dir);
    for (const char* icon : {"ItemIcon/Heart_Plus1.png", "ItemIcon/Furnitureicon.png", "ItemIcon/Cosicon_hana.png"}) {
      std::filesystem::create_directories((m_dir / icon).parent_path());
      Files::WriteFileAtomic(m_dir / icon, PngHeader(48, 48));
    }
    // Both packages are registered before they are fetched and filled below.
    net::MstManager::SetMstPackage<net::MstItemPackage>();
    net::MstManager::SetMstPackage<net::MstCostumePackage>();
    auto& mst = net::MstManager::Instance();
    mst.GetMstPackage<net::MstItemPackage>()->Deserialize(net::WriteTableLines({
        {"Heart_Plus1", Item("Heart_Plus1", "Heart")},
        {"Sofa", Item("Sofa", "Furniture")},
        {"Lamp", Item("Lamp", "Furniture")},
        {"Dress", Item("Dress", "Costume")},
        {"Hat", Item("Hat", "Costume")},  // no costume record
        {"Ghost", Item("Ghost", "Booster")},  // no icon file
    }));
    mst.GetMstPackage<net::MstCostumePackage>()->Deserialize(net::WriteTableLines({
        {"Dress", R"({"id":"Dress","puppet":"hana","bodyName":"b","name":"dress"})"},
    }));
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  uitest::DialogScene s;
  std::filesystem::path m_dir;
};

// Three ways to an address: a heart uses its own id, all furniture shares one icon, and a costume
// goes through its costume record, so "Dress" has puppet "hana" and ends at Cosicon_hana.png.
// "Hat" is a costume without such a record and throws just like an unknown id.
TEST_F(ItemIconTest, AddressesByCategory) {
  struct Case {
    const char* id;
    const char* address;  // null: the lookup fails
  };
  for (const Case& c : {Case{"Heart_Plus1", "ItemIcon/Heart_Plus1.png"}, Case{"Sofa", "ItemIcon/Furnitureicon.png"},
                        Case{"Lamp", "ItemIcon/Furnitureicon.png"}, Case{"Dress", "ItemIcon/Cosicon_hana.png"},
                        Case{"Hat", nullptr}, Case{"Unknown", nullptr}}) {
    if (c.address) EXPECT_EQ(ItemIcon::IconAddress(c.id), c.address) << c.id;
    else EXPECT_THROW(ItemIcon::IconAddress(c.id), std::out_of_range) << c.id;
  }
  EXPECT_EQ(ItemIcon::GetItemName("Sofa"), "Sofa name");
  EXPECT_EQ(ItemIcon::GetItemCategoryName("Dress"), "Costume");
  EXPECT_THROW(ItemIcon::GetItemName("Unknown"), std::out_of_range);
}

TEST_F(ItemIconTest, AnIconIsHeldByItsOwnerAndFailuresYieldNoneWithALog) {
  auto* row = GameObject::Create<RectTransform>("Row", s.canvas->transform());
  auto load = ItemIcon::GetItemIcon("Dress", row);
  ASSERT_TRUE(s.Finish(load));
  auto sprite = load.GetResult();
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->size.x, 48);
  EXPECT_EQ(Assets::Get().RefCount("ItemIcon/Cosicon_hana.png"), 1) << "not released by the lookup";
  // The local sprite is still in scope here, so the count falling from 1 to 0 shows that it
  // follows the owner object and not the sprite pointers in use.
  Destroy(row);
  EXPECT_EQ(Assets::Get().RefCount("ItemIcon/Cosicon_hana.png"), 0) << "released with its owner";

  auto* card = GameObject::Create<RectTransform>("Card", s.canvas->transform());
  // Each id fails at another stage: "Ghost" has no file to load, "Hat" no costume record,
  // "Unknown" no item record. IconAddress throws for the last two, whereas GetItemIcon turns every
  // case into a null result plus an error in the log.
  for (const char* id : {"Ghost", "Hat", "Unknown"}) {
    // Without the reset, the error logged for one id would satisfy the check for the next.
    Log::ResetCounts();
    auto missing = ItemIcon::GetItemIcon(id, card);
    ASSERT_TRUE(s.Finish(missing)) << id;
    EXPECT_EQ(missing.GetResult(), nullptr) << id;
    EXPECT_GE(Log::CountOf(LogLevel::Error), 1) << id;
  }
  EXPECT_EQ(Assets::Get().LoadedAssetCount(), 0u);
}

TEST_F(ItemIconTest, ALoadEndingAfterItsOwnerDiedIsDroppedAndNeverWritten) {
  // An icon row destroyed while its icon loads: the task ends cancelled, nothing stays loaded.
  auto* rowGo = GameObject::Create<RectTransform>("Row", s.canvas->transform());
  auto* image = rowGo->AddComponent<Image>();
  auto set = ItemIcon::SetItemIcon(image, "Heart_Plus1");
  // No frame has run since SetItemIcon, so the image dies while the load is still pending.
  Destroy(rowGo);
  ASSERT_TRUE(s.Finish(set));
  EXPECT_TRUE(set.IsCanceled());
  EXPECT_EQ(Assets::Get().RefCount("ItemIcon/Heart_Plus1.png"), 0);

  // The same row alive: the image gets the sprite.
  auto* liveGo = GameObject::Create<RectTransform>("Live", s.canvas->transform());
  auto* live = liveGo->AddComponent<Image>();
  auto ok = ItemIcon::SetItemIcon(live, "Heart_Plus1");
  ASSERT_TRUE(s.Finish(ok));
  EXPECT_TRUE(ok.GetResult());
  ASSERT_TRUE(live->sprite());
  EXPECT_EQ(live->sprite()->name, "ItemIcon/Heart_Plus1.png");

  // A resource whose panel died first never calls back; one disposed gives its asset back once.
  int called = 0;
  auto* panel = GameObject::Create<RectTransform>("Panel", s.canvas->transform());
  ui::AddressableResource<Sprite> orphan("ItemIcon/Furnitureicon.png", [&](std::shared_ptr<Sprite>) { ++called; },
                                         panel);
  Destroy(panel);
  // The amounts tell the callbacks apart: this one adds 10 for a sprite and 100 for null, the
  // other two would add 1 each. A total of exactly 10 means it ran once, with a sprite, and the
  // others stayed silent.
  ui::AddressableResource<Sprite> kept("ItemIcon/Furnitureicon.png", [&](std::shared_ptr<Sprite> sp) {
    called += sp ? 10 : 100;
  });
  Log::ResetCounts();
  ui::AddressableResource<Sprite> broken("ItemIcon/none.png", [&](std::shared_ptr<Sprite>) { ++called; });
  s.Frames(2);
  EXPECT_EQ(called, 10);
  EXPECT_GE(Log::CountOf(LogLevel::Error), 1) << "a failed load is logged";
  // The orphan asked for the same address, so a count of 1 shows that only the living resource
  // holds it.
  EXPECT_EQ(Assets::Get().RefCount("ItemIcon/Furnitureicon.png"), 1);
  // The second call must change nothing, otherwise one resource would give back a reference twice.
  kept.Dispose();
  kept.Dispose();
  EXPECT_EQ(Assets::Get().RefCount("ItemIcon/Furnitureicon.png"), 0);
}

}  // namespace
