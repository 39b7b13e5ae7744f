// The story list through the real script bridge: the page fills it as the story scripts do, the player
// presses its buttons, and the page receives the choice.
#include "tests/ui/script/StoryDialogFixture.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "field/HomeStage.h"
#include "field/StoryDialog.h"
#include "tests/field/HomeTestSupport.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/puzzle-select/PuzzleSelectTemplates.h"

namespace fieldtest {
namespace {

using namespace engine;
using field::StoryDialog;

// A script literal, not strict JSON: the keys are bare and the strings single-quoted, so it must
// be evaluated by the page. It gives three rows: story 14 for 3, story 15 for 5, and the end row
// from the isWaiting element. The plain string gives none.
constexpr const char* kPage2 =
    "{lists: [{id: 14, name: 'はじまり', consumptionResource: 3}, {id: 15, name: 'つづき', consumptionResource: 5},"
    " 'no story', {isWaiting: true}], listId: 2, prevId: 1, nextId: 3}";

class StoryDialogTest : public storytest::StoryDialogTest {
 protected:
  // The base fixture must come first, since the scene, the app data and the bridge are used here.
  // The recorder is then put in front of that bridge and passes texts on, so the page still
  // receives them. Templates are registered before the dialog is loaded from one.
  void SetUp() override {
    storytest::StoryDialogTest::SetUp();
    field::HomeStage::RegisterStoryDialogTemplates();
    ui::RegisterPuzzleSelectTemplates();
    screens = InstallScreens();
    texts = RecordScriptTexts();
    // Enough for either story of kPage2, which cost 3 and 5; the test for too few stars lowers it.
    app->SetResourceCount(10);
    // The page's own handler notes what arrives: the bare name, or the name followed by its
    // argument as JSON. Tests can thus compare the text sent with what the page understood.
    Eval("globalThis.triggers = []; globalThis.onTrigger = (n, a) => triggers.push(a === undefined ? n : n + JSON.stringify(a));");
    auto load = ui::DialogTemplates::LoadTemplate<StoryDialog>(StoryDialog::PrefabName, scene.canvas->transform());
    EXPECT_TRUE(scene.Finish(load));
    dialog = load.GetResult();
  }
  // The page lists a page and the dialog has faded in.
  void List(const std::string& args = kPage2) {
    Call(StoryDialog::PrefabName, "List", args);
    scene.Seconds(0.3);
  }
  // The row must exist. A failed ASSERT leaves this helper but not the calling test, which goes on
  // without a press.
  void PressRow(std::size_t k) {
    ASSERT_LT(k, dialog->Entries().size());
    dialog->Entries()[k]->button()->Press();
    scene.Frames(2);
  }
  // The recorder sees all texts sent over the bridge, so this keeps the story and puzzle triggers
  // and drops the rest, in the order sent.
  std::vector<std::string> StoryTexts() const {
    std::vector<std::string> out;
    for (const auto& t : texts->sent)
      if (t.starts_with("onTrigger(\"story\"") || t.starts_with("onTrigger(\"puzzle\"")) out.push_back(t);
    return out;
  }

  std::shared_ptr<AnsweringScreens> screens;
  std::shared_ptr<RecordingBridge> texts;
  // Tests false once the dialog is released, which is how the tests tell a closed dialog from a
  // hidden one.
  Handle<StoryDialog> dialog;
};

TEST_F(StoryDialogTest, OpeningAsksTheScriptsForAPage) {
  dialog->OnOpenTrigger();
  scene.Frames(1);
  EXPECT_EQ(Eval("triggers.join()"), "story");
  EXPECT_FALSE(dialog->gameObject()->activeSelf()) << "the dialog waits for the scripts to fill it";
}

TEST_F(StoryDialogTest, AnAffordableStorySendsPageAndIdAndCloses) {
  List();
  ASSERT_TRUE(dialog->gameObject()->activeSelf());
  ASSERT_EQ(dialog->Entries().size(), 3u) << "the element that is no story is skipped";
  // The row is read before the press, because the dialog that holds it is gone by the end of the
  // test.
  const auto& row = *dialog->Entries()[1];
  EXPECT_EQ(row.Id, 15);
  EXPECT_EQ(row.Count(), 5);
  EXPECT_EQ(row.m_detail->text(), "つづき");
  EXPECT_EQ(row.m_requiredCount->text(), "5");
  EXPECT_TRUE(row.m_required->activeSelf());
  EXPECT_FALSE(row.NewArrival());
  EXPECT_FALSE(row.Completed());

  PressRow(1);
  scene.Seconds(0.5);
  // The text sent has bare keys and a space after the second colon; the page parses it, so its own
  // record below shows quoted keys and no spaces.
  EXPECT_EQ(StoryTexts(), (std::vector<std::string>{"onTrigger(\"story\", {listId: 2,id: 15})"}));
  EXPECT_EQ(Eval("triggers.join()"), R"(story{"listId":2,"id":15})");
  EXPECT_TRUE(Played("maru"));
  EXPECT_FALSE(dialog) << "a chosen story closes the dialog and releases it";
}

TEST_F(StoryDialogTest, ThePageButtonsAskForTheirPageAndTheCloseButtonSendsNothing) {
  struct Case {
    const char* press;
    std::vector<std::string> sent;
    bool staysOpen;
  };
  const Case cases[] = {
      {"next", {"onTrigger(\"story\", {listId: 3})"}, true},
      {"prev", {"onTrigger(\"story\", {listId: 1})"}, true},
      {"close", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.press);
    // Loads a new dialog if an earlier case closed it, so the cases can stand in any order.
    if (!dialog) {
      auto load = ui::DialogTemplates::LoadTemplate<StoryDialog>(StoryDialog::PrefabName, scene.canvas->transform());
      ASSERT_TRUE(scene.Finish(load));
      dialog = load.GetResult();
    }
    texts->sent.clear();
    List();
    // The name is wrapped in std::string because comparing two const char pointers would compare
    // addresses.
    Button* button = std::string(c.press) == "next"   ? dialog->m_nextButton.Get()
                     : std::string(c.press) == "prev" ? dialog->m_prevButton.Get()
                                                       : dialog->m_closeButton.Get();
    button->Press();
    scene.Seconds(0.5);
    EXPECT_EQ(StoryTexts(), c.sent);
    // The handle is tested before it is followed, since after the close button there may be no
    // dialog left.
    EXPECT_EQ(static_cast<bool>(dialog) && dialog->gameObject()->activeSelf(), c.staysOpen);
  }
}

TEST_F(StoryDialogTest, ListSettlesThePageAndItsNeighbours) {
  struct Case {
    const char* args;
    int current, prev, next;
  };
  // A list id of 0 becomes page 1. A neighbour equal to the page itself becomes 0, meaning none,
  // and hides its button: page 2 with prevId 2 has no previous page, page 3 with nextId 3 no next
  // one.
  const Case cases[] = {
      {"{lists: [], listId: 0, prevId: 0, nextId: 2}", 1, 0, 2},
      {"{lists: [], listId: 2, prevId: 2, nextId: 3}", 2, 0, 3},
      {"{lists: [], listId: 3, prevId: 2, nextId: 3}", 3, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    List(c.args);
    EXPECT_EQ(dialog->CurrentListId(), c.current);
    EXPECT_EQ(dialog->PrevListId(), c.prev);
    EXPECT_EQ(dialog->NextListId(), c.next);
    EXPECT_EQ(dialog->m_prevButton->gameObject()->activeSelf(), c.prev != 0);
    EXPECT_EQ(dialog->m_nextButton->gameObject()->activeSelf(), c.next != 0);
  }
}

// The message's buttons are not story ids: its second button (index 1) must not choose story 1.
TEST_F(StoryDialogTest, StarsShortOpensTheMessageWhoseAnswersAreNoStoryIds) {
  struct Case {
    int answer;
    bool levelSelect;
  };
  // Answer 0 comes last because it closes the dialog, and this loop does not load another.
  const Case cases[] = {{-1, false}, {1, false}, {0, true}};
  // One short of the 5 that row 1 costs. Story 1 in row 0 costs nothing, so if the answer 1 were
  // taken for a story id, no lack of stars would stop it.
  app->SetResourceCount(4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    screens->opened.clear();
    screens->answers["star_short"] = c.answer;
    texts->sent.clear();
    List("{lists: [{id: 1, name: 'one', consumptionResource: 0}, {id: 15, name: 'b', consumptionResource: 5}],"
         " listId: 2, prevId: 1, nextId: 3}");
    PressRow(1);
    scene.Frames(15);
    EXPECT_EQ(screens->opened, (std::vector<std::string>{"star_short"}));
    if (c.levelSelect) {
      scene.Seconds(0.5);
      EXPECT_EQ(StoryTexts(), (std::vector<std::string>{"onTrigger(\"puzzle\")"}));
      EXPECT_FALSE(dialog);
    } else {
      EXPECT_TRUE(StoryTexts().empty());
      ASSERT_TRUE(dialog);
      EXPECT_TRUE(dialog->gameObject()->activeSelf());
      EXPECT_TRUE(dialog->IsWaiting()) << "the list waits for a button again";
    }
  }
}

TEST_F(StoryDialogTest, TheEndOfListRowLeadsToTheLevelSelect) {
  List();
  // Row 2 is the isWaiting element. It leads on directly, so no message may open.
  PressRow(2);
  scene.Seconds(0.5);
  EXPECT_EQ(StoryTexts(), (std::vector<std::string>{"onTrigger(\"puzzle\")"}));
  EXPECT_TRUE(screens->opened.empty());
}

TEST_F(StoryDialogTest, ASecondPageWhileOneWaitsReplacesItsWait) {
  List();
  // Filled again without a press in between. If the first wait lived on, one press of the button
  // would be answered twice and the trigger sent twice.
  List();
  dialog->m_nextButton->Press();
  scene.Seconds(0.5);
  EXPECT_EQ(StoryTexts(), (std::vector<std::string>{"onTrigger(\"story\", {listId: 3})"})) << "one loop answers";
}

TEST_F(StoryDialogTest, ProgressFillsTheBarAndWritesThePercentage) {
  // The number is a percentage: 40 fills the bar to 40 / 100 = 0.4 and is written as 40%. No page
  // has been listed, so these calls must work on a dialog not yet filled.
  Call(StoryDialog::PrefabName, "ListProgress", "{num: 40}");
  Call(StoryDialog::PrefabName, "ListTitle", "{title: 'ストーリー'}");
  Call(StoryDialog::PrefabName, "ListAreaName", "{name: '庭'}");
  EXPECT_FLOAT_EQ(dialog->m_achievementSlider->fillAmount(), 0.4f);
  EXPECT_EQ(dialog->m_achievementText->text(), "40%");
  EXPECT_EQ(dialog->m_headerText->text(), "ストーリー");
  EXPECT_EQ(dialog->m_tabText->text(), "庭");
}

}  // namespace
}  // namespace fieldtest
