// The diary's list and page, filled as the story scripts fill them.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ShopTestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/settings/DiaryDialog.h"
#include "ui/settings/SettingTemplates.h"

namespace {

using namespace engine;
using foundation::JsonNode;
using ui::DiaryDialog;
using ui::DiarySelectDialog;

// Load and Show return to the test with the scene standing still again, so the tests decide how
// many frames pass between steps.
class DiaryTest : public ::testing::Test, public uitest::ShopScene {
 protected:
  void SetUp() override { ui::RegisterSettingTemplates(); }
  template <class T>
  T* Load(const char* name) {
    // The template arrives through a task, so the engine is stepped, ten times at the most, before
    // the result is read.
    Task<T*> load = ui::DialogTemplates::LoadTemplate<T>(name, canvas->transform());
    engine.StepUntil([&] { return load.IsCompleted(); }, 10);
    return load.GetResult();
  }
  Task<int> Show(DiarySelectDialog* d) {
    Task<int> open = d->OpenTask();
    // The open task is handed back still running: the dialog has finished coming in and has stood
    // for another 0.8 seconds, and the test chooses how it ends.
    engine.StepUntil([&] { return d->InOut()->isIn(); }, 120);
    Seconds(0.8);
    return open;
  }
};

TEST_F(DiaryTest, TheChosenRowYieldsItsIdAndClosingYieldsZero) {
  auto* list = Load<DiarySelectDialog>("DiarySelect");
  list->List(JsonNode::Parse(R"([{"diaryId": 3, "pictureId": "A"}, {"diaryId": 7, "pictureId": "Diary_Pic002", "isNew": true, "icon": 2}])"));
  // The ids differ from the first call's 3 and 7, so the name "9" and the result 9 below can come
  // from this call alone.
  list->List(JsonNode::Parse(R"([{"diaryId": 4}, {"diaryId": 9, "pictureId": "Diary_Pic002", "isNew": true, "icon": 2}])"));
  // Children are counted after two frames, which gives the rows dropped by the second call time to
  // leave the content.
  Frames(2);
  ASSERT_EQ(list->m_entryList.size(), 2u);  // the second list replaced the first
  EXPECT_EQ(list->m_content->childCount(), 3);  // the template and two rows
  auto* second = list->m_entryList[1].Get();
  EXPECT_EQ(second->gameObject()->name(), "9");
  EXPECT_TRUE(second->NewArrival());
  EXPECT_EQ(second->m_icon->sprite(), list->m_iconSprite[2]);
  auto open = Show(list);
  // The picture is checked once the list is open. The key is turned to lower case and given folder
  // and ending: Diary_Pic002 becomes DiaryPicture/diary_pic002.png.
  EXPECT_EQ(second->m_picImage->sprite()->name, "DiaryPicture/diary_pic002.png");
  // With the sounds of opening cleared, front() is the first sound of the press.
  sound->played.clear();
  second->button()->Press();
  ASSERT_TRUE(Finish(open));
  EXPECT_EQ(open.GetResult(), 9);
  EXPECT_EQ(sound->played.front(), "maru");
}

TEST_F(DiaryTest, ARowWithoutKeysTakesTheDefaultsAndAnEmptyListClosesWithZero) {
  auto* list = Load<DiarySelectDialog>("DiarySelect");
  list->List(JsonNode::Parse("[{}]"));
  auto* row = list->m_entryList[0].Get();
  // A row without diaryId has id 0, the same number that closing yields, so the result alone
  // cannot tell the two apart.
  EXPECT_EQ(row->DiaryId, 0);
  EXPECT_EQ(row->PictureId, "Diary_Pic001");
  EXPECT_FALSE(row->NewArrival());
  EXPECT_EQ(row->m_icon->sprite(), list->m_iconSprite[0]);
  list->List(JsonNode::Parse("[]"));
  EXPECT_TRUE(list->m_entryList.empty());
  auto open = Show(list);
  sound->played.clear();
  list->m_closeButton->Press();
  ASSERT_TRUE(Finish(open));
  EXPECT_EQ(open.GetResult(), 0);
  // "maru" belongs to choosing a row; closing must not play it.
  EXPECT_TRUE(std::find(sound->played.begin(), sound->played.end(), "maru") == sound->played.end());
}

TEST_F(DiaryTest, BadListsFailAsTheScriptsAreTold) {
  auto* list = Load<DiarySelectDialog>("DiarySelect");
  list->List(JsonNode::Parse(R"([{"diaryId": 1}])"));
  // An object in place of an array is refused before the old rows are cleared, so the row with id
  // 1 stands.
  EXPECT_THROW(list->List(JsonNode::Parse("{}")), std::invalid_argument);
  EXPECT_EQ(list->m_entryList.size(), 1u);  // nothing changed
  // An icon outside the table: the row stays with its id, and the list stops there.
  EXPECT_THROW(list->List(JsonNode::Parse(R"([{"diaryId": 5, "icon": 99}, {"diaryId": 6}])")), std::out_of_range);
  // Here the failure comes midway: the old row 1 is already gone, row 5 got its id before its icon
  // was looked up, and row 6 was never made.
  ASSERT_EQ(list->m_entryList.size(), 1u);
  EXPECT_EQ(list->m_entryList[0]->DiaryId, 5);
  // An element that is no object: an empty row, then the node's error.
  EXPECT_ANY_THROW(list->List(JsonNode::Parse("[3]")));
  ASSERT_EQ(list->m_entryList.size(), 1u);
  // The row is made before its element is read, so it remains with the default id 0.
  EXPECT_EQ(list->m_entryList[0]->DiaryId, 0);
}

TEST_F(DiaryTest, HideEndsTheListsWaitWithZero) {
  auto* list = Load<DiarySelectDialog>("DiarySelect");
  list->List(JsonNode::Parse(R"([{"diaryId": 2}])"));
  auto open = Show(list);
  // Hide has to find a wait to end, and the token source shows that one has begun.
  ASSERT_TRUE(list->m_cancelTokenSource != nullptr);
  // A Hide from outside ends the wait with an ordinary result, so whoever awaits the list goes on
  // as if it had been closed.
  list->Hide();
  ASSERT_TRUE(Finish(open));
  EXPECT_EQ(open.GetResult(), 0);
}

TEST_F(DiaryTest, APageShowsWhatTheScriptsGaveIt) {
  auto* page = Load<DiaryDialog>("DiaryDetail");
  page->SetImage("Diary_Pic001");
  page->SetIcon(3);
  page->SetText("A day at the lake.");
  page->SetDate("2025-03-01T23:30:00Z");
  // The refused calls come after the good ones, so the checks below also show that a bad icon or
  // date leaves the earlier value in place.
  EXPECT_THROW(page->SetIcon(42), std::out_of_range);
  EXPECT_THROW(page->SetDate("not a date"), std::invalid_argument);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // 23:30 UTC falls on 1 March or 2 March depending on the local zone, so the expected date goes
  // through the same conversion instead of being written out.
  foundation::DateTime::Parse("2025-03-01T23:30:00Z")->ToLocalTime().ToCivil(y, mo, d, h, mi, s);
  EXPECT_EQ(page->m_dateArea->text(), fmt::format("{:04}/{:02}/{:02}", y, mo, d));
  EXPECT_EQ(page->m_textArea->text(), "A day at the lake.");
  EXPECT_EQ(page->m_puppetIcon->sprite(), page->m_iconSprite[3]);
  // SetImage alone does not show the picture: its object stays inactive until the page has opened.
  EXPECT_FALSE(page->m_picImage->gameObject()->activeSelf());
  Task<int> open = page->OpenTask();
  engine.StepUntil([&] { return page->InOut()->isIn(); }, 120);
  ASSERT_TRUE(page->m_picImage->gameObject()->activeSelf());
  EXPECT_EQ(page->m_picImage->sprite()->name, "DiaryPicture/diary_pic001.png");
  // The page may be in before its wait for closing has begun, so the test steps on until there is
  // something for Hide to cancel.
  ASSERT_TRUE(engine.StepUntil([&] { return page->m_cancelTokenSource != nullptr; }, 60));
  page->Hide();
  ASSERT_TRUE(Finish(open));
  // A hidden page yields -1, unlike the list, which yields 0.
  EXPECT_EQ(open.GetResult(), -1);
}

}  // namespace
