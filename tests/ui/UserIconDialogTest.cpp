// The profile icon choice: which icons are offered, how the mark moves, what closing yields.
#include <gtest/gtest.h>

#include "ShopTestSupport.h"
#include "engine/ui/Selectable.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/shop/UserIconDialog.h"

namespace {

using namespace engine;
using ui::UserIconDialog;

// One table record as JSON text, with the id doubling as the name. The id and category are
// inserted unescaped, so they must hold no quotes or backslashes. The long date range leaves
// category and ownership to decide whether an icon is offered.
std::string Icon(const std::string& id, const std::string& category) {
  return R"({"id":")" + id + R"(","name":")" + id + R"(","category":")" + category +
         R"(","ribbon":"r","puppet":"p","StartDate":"2020-01-01T00:00:00Z","EndDate":"2099-01-01T00:00:00Z"})";
}

// Sets up four icons, two default and two from events, of which only icon_owned is in the
// inventory.
class UserIconDialogTest : public ::testing::Test, public uitest::ShopScene {
 protected:
  void SetUp() override {
    net::MstManager::SetMstPackage<net::MstUserIconPackage>();
    Table<net::MstUserIconPackage>({{"icon_a", Icon("icon_a", "default")},
                                    {"icon_owned", Icon("icon_owned", "event")},
                                    {"icon_b", Icon("icon_b", "default")},
                                    {"icon_locked", Icon("icon_locked", "event")}});
    master->items.push_back({"icon_owned", "UserIcon", ""});
    master->items.push_back({"icon_locked", "UserIcon", ""});
    foundation::Inventory::Items().Set("icon_owned", 1);
  }
  // Returns the still pending selection once the dialog has moved in and settled. The caller ends
  // it through Close, and dialog is valid only after this call.
  Task<std::string> Select(const std::string& current) {
    Task<UserIconDialog*> load = ui::DialogTemplates::LoadTemplate<UserIconDialog>("UserIconDialog", canvas->transform());
    engine.StepUntil([&] { return load.IsCompleted(); }, 10);
    dialog = load.GetResult();
    Task<std::string> select = dialog->Select(current);
    engine.StepUntil([&] { return dialog->InOut()->isIn(); }, 120);
    Seconds(0.8);
    return select;
  }
  // Ids in tile order, which follows the order of the table rows.
  std::vector<std::string> Shown() {
    std::vector<std::string> ids;
    for (auto& e : dialog->m_entryList) ids.push_back(e->Value->id);
    return ids;
  }
  // The frames after the press let the mark move before a test reads it.
  void Tap(int i) {
    dialog->m_entryList[i]->Button()->Press();
    Frames(3);
  }
  // Takes the task by reference because it is still running. EXPECT is used since a fatal gtest
  // assertion cannot stand in a function that returns a value.
  std::string Close(Task<std::string>& select) {
    dialog->m_closeButton->Press();
    EXPECT_TRUE(Finish(select));
    return select.GetResult();
  }
  UserIconDialog* dialog = nullptr;
};

TEST_F(UserIconDialogTest, OwnedAndDefaultIconsAreOfferedAndTheCurrentOneIsMarked) {
  auto select = Select("icon_b");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"icon_a", "icon_owned", "icon_b"}));
  // Tile 2 is icon_b, because icon_locked is left out and the others keep their order.
  EXPECT_TRUE(dialog->m_entryList[2]->CheckMark());
  EXPECT_FALSE(dialog->m_entryList[0]->CheckMark());
  EXPECT_FALSE(dialog->m_entryList[1]->NewBadge());
  EXPECT_EQ(Close(select), "icon_b");
}

TEST_F(UserIconDialogTest, TheLastTappedTileIsTheResultAndTappingTheMarkedOneKeepsIt) {
  auto select = Select("icon_a");
  Tap(1);
  Tap(2);
  EXPECT_TRUE(dialog->m_entryList[2]->CheckMark());
  EXPECT_FALSE(dialog->m_entryList[1]->CheckMark());
  // A second tap on the marked tile does not clear it, so closing still yields icon_b and not an
  // empty choice.
  Tap(2);
  EXPECT_TRUE(dialog->m_entryList[2]->CheckMark());
  EXPECT_EQ(Close(select), "icon_b");
}

TEST_F(UserIconDialogTest, AnIconNoLongerOwnedFallsBackToTheFirstTile) {
  // icon_locked is in the table but not in the inventory, so it has no tile to mark; tile 0,
  // icon_a, takes the mark and becomes the result.
  auto select = Select("icon_locked");
  EXPECT_TRUE(dialog->m_entryList[0]->CheckMark());
  EXPECT_EQ(Close(select), "icon_a");
}

TEST_F(UserIconDialogTest, WithoutAnyTileTheIconInUseComesBack) {
  // Replaces the rows from SetUp with one unowned event icon, leaving nothing to offer. The id
  // passed in is in no table and still comes back unchanged.
  Table<net::MstUserIconPackage>({{"icon_locked", Icon("icon_locked", "event")}});
  auto select = Select("icon_current");
  EXPECT_TRUE(dialog->m_entryList.empty());
  EXPECT_EQ(Close(select), "icon_current");
}

}  // namespace
