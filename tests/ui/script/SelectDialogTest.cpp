/*
 * Covers the choice list that story scripts open, in its two forms: Select, which removes its rows
 * once answered, and CheckList, which keeps them after a choice and can be refilled. A command
 * builds one row per value, a press or a cancel ends the wait, and a short JSON text goes back to
 * the page. The tests look at the rows as well as the reply, because rows left over from one call
 * would affect the next.
 */
#include "StoryDialogFixture.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/script/CanvasBuilder.h"

namespace storytest {
namespace {

using namespace engine;

class SelectDialogTest : public StoryDialogTest {
 protected:
  // Items holds handles that turn false once their object is destroyed, so only living rows are
  // returned. The raw pointers are good only until the rows are destroyed, so fetch them again
  // after a frame that may remove them.
  std::vector<GameObject*> Entries() {
    std::vector<GameObject*> out;
    for (auto& h : dialogs.select->Items())
      if (h) out.push_back(h.Get());
    return out;
  }
  std::string LabelOf(GameObject* entry) {
    for (Transform* c : entry->transform()->children())
      if (c->gameObject()->name() == "Label") return c->gameObject()->GetComponent<Text>()->text();
    return "<none>";
  }
  // Presses the button component directly, without a pointer position, so no layout is needed. An
  // index out of range throws.
  void Tap(int entry) { Entries().at(static_cast<std::size_t>(entry))->GetComponent<Button>()->Press(); }
};

TEST_F(SelectDialogTest, TappingAnEntryAnswersItsIndexAndRemovesTheEntries) {
  const int n = Call("select", "Select", R"({select:["Yes","No"],header:{text:"Which?"}})");
  scene.Seconds(0.3);
  auto entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->name(), "0");
  EXPECT_EQ(entries[1]->name(), "1");
  EXPECT_EQ(LabelOf(entries[0]), "Yes");
  EXPECT_EQ(LabelOf(entries[1]), "No");
  EXPECT_TRUE(dialogs.select->gameObject()->activeSelf());
  // A handle and not a pointer, because it can still be asked after the row is destroyed.
  Handle<GameObject> first = entries[0];
  Tap(1);
  ASSERT_TRUE(RunUntilReplied(n));
  EXPECT_EQ(Reply(n), R"({"select":1})");
  EXPECT_EQ(Eval("typeof replies[0].value"), "object") << "the result text reached the page as JSON";
  EXPECT_TRUE(Played("maru"));
  EXPECT_FALSE(dialogs.select->gameObject()->activeSelf());
  // The rows disappear a frame after the answer, not together with it.
  scene.Frames(1);
  EXPECT_TRUE(Entries().empty());
  EXPECT_FALSE(first) << "the entries are destroyed";
  EXPECT_FALSE(dialogs.select->IsWaiting());
}

TEST_F(SelectDialogTest, ARowIsPressedThroughTheButtonItsEntryNames) {
  // Call steps one frame, which is enough for the rows to exist though the dialog is still coming
  // in.
  const int n = Call("select", "Select", R"({select:["Yes","No"]})");
  auto entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  auto* row = entries[1]->GetComponent<ui::SelectDialogEntry>();
  ASSERT_NE(row, nullptr) << "the game's rows carry their entry";
  EXPECT_EQ(row->button(), entries[1]->GetComponent<Button>());
  row->detail("Not yet");
  EXPECT_EQ(LabelOf(entries[1]), "Not yet") << "the entry's detail is the row's label";
  // While the dialog comes in, the second row's entry is given a button of its own inside the row.
  auto* inner = GameObject::Create<RectTransform>("Inner", entries[1]->transform())->AddComponent<Button>();
  // The swap has to come before the dialog is in and starts to wait for presses; from then on the
  // answer must follow the button named by the entry.
  row->m_button = inner;
  scene.Seconds(0.3);
  entries[1]->GetComponent<Button>()->Press();
  scene.Frames(3);
  EXPECT_TRUE(dialogs.select->IsWaiting()) << "the row's own button is not the one its entry names";
  inner->Press();
  ASSERT_TRUE(RunUntilReplied(n));
  EXPECT_EQ(Reply(n), R"({"select":1})");
}

TEST_F(SelectDialogTest, TheResultTextsAreTheShortJsonTexts) {
  // An integer gives a select index and a bool gives a cancel flag, so 0 and false lead to
  // different texts.
  EXPECT_EQ(ui::SelectDialog2::MakeResult(0), "{ \"select\": 0 }");
  EXPECT_EQ(ui::SelectDialog2::MakeResult(12), "{ \"select\": 12 }");
  EXPECT_EQ(ui::SelectDialog2::MakeResult(true), "{ \"cancel\": true }");
  EXPECT_EQ(ui::SelectDialog2::MakeResult(false), "{ \"cancel\": false }");
  EXPECT_EQ(ui::SelectDialog2::MakeResult({}), "");
  // The task's own text, as the bridge hands it over.
  auto task = dialogs.select->SelectTask(foundation::JsonNode::Parse(R"(["a","b","c"])"), {});
  scene.Seconds(0.3);
  Tap(2);
  ASSERT_TRUE(scene.Finish(task));
  const std::string result = task.GetResult();
  EXPECT_EQ(result, "{ \"select\": 2 }");
  // The result is placed in the page call without quotes, so the script receives an object rather
  // than a string.
  EXPECT_EQ(script::JavaScriptEngine::SuccessText(1, foundation::JsonValue(result)),
            "next(1,{ \"select\": 2 })");
}

TEST_F(SelectDialogTest, TheCloseButtonAndBackKeyCancelAfterHalfASecond) {
  for (bool backKey : {false, true}) {
    // Clearing the list keeps the sound of the first round from satisfying the check in the
    // second.
    scene.sound->played.clear();
    const int n = Call("select", "Select", R"({select:["Yes"]})");
    scene.Seconds(0.2);
    if (backKey) scene.PressBack();
    else dialogs.select->m_closeButton->Press();
    scene.Frames(2);
    EXPECT_EQ(Reply(n), "-") << "too early, back key " << backKey;
    // The early press is dropped and not remembered, so a second one is needed after 0.7 s in all.
    scene.Seconds(0.5);
    if (backKey) scene.PressBack();
    else dialogs.select->m_closeButton->Press();
    ASSERT_TRUE(RunUntilReplied(n));
    EXPECT_EQ(Reply(n), R"({"cancel":true})");
    EXPECT_TRUE(Played("maru"));
    scene.Frames(1);
    EXPECT_TRUE(Entries().empty());
  }
}

TEST_F(SelectDialogTest, CloseFromTheScriptCancelsWithoutASound) {
  // An empty list is valid: the dialog opens and waits, with no row to press. Only a missing or
  // null list is an error.
  const int n = Call("select", "Select", R"({select:[]})");
  scene.Seconds(0.3);
  EXPECT_TRUE(dialogs.select->IsWaiting());
  const int c = Call("select", "Close");
  EXPECT_EQ(Reply(c), "undefined") << "an operation without result answers at once, with no value";
  ASSERT_TRUE(RunUntilReplied(n));
  EXPECT_EQ(Reply(n), R"({"cancel":true})");
  EXPECT_FALSE(Played("maru"));
  // Close outside a wait does nothing.
  Call("select", "Close");
  EXPECT_FALSE(dialogs.select->gameObject()->activeSelf());
}

TEST_F(SelectDialogTest, ACheckListKeepsItsEntriesAndRefusesAnotherLength) {
  const int first = Call("select", "CheckList", R"({select:["a","b","c"],header:{text:"List"}})");
  scene.Seconds(0.3);
  ASSERT_EQ(Entries().size(), 3u);
  EXPECT_TRUE(dialogs.select->InsertFirstDelay());
  Tap(0);
  ASSERT_TRUE(RunUntilReplied(first));
  EXPECT_EQ(Reply(first), R"({"select":0})");
  EXPECT_TRUE(dialogs.select->gameObject()->activeSelf()) << "open and idle with its entries";
  // Comparing these pointers later shows whether the same row objects were reused or new ones were
  // built.
  auto kept = Entries();

  // The same length refills the entries; no in-transition, the header kept, no first delay.
  dialogs.select->m_headerBuilder->gameObject()->GetComponentInChildren<Text>()->SetText("kept");
  const int again = Call("select", "CheckList", R"({select:["x","y","z"],header:{text:"ignored"}})");
  EXPECT_EQ(Entries(), kept);
  EXPECT_EQ(LabelOf(kept[2]), "z");
  EXPECT_FALSE(dialogs.select->InsertFirstDelay());
  EXPECT_EQ(dialogs.select->m_headerBuilder->gameObject()->GetComponentInChildren<Text>()->text(), "kept");
  // Pressed right after the call, without waiting half a second. Unlike a choice, a cancel removes
  // the rows of a check list.
  dialogs.select->m_closeButton->Press();
  scene.Frames(2);
  ASSERT_TRUE(RunUntilReplied(again)) << "no first delay on a repeated call";
  EXPECT_EQ(Reply(again), R"({"cancel":true})");
  scene.Frames(1);
  EXPECT_TRUE(Entries().empty());

  // Three, then two: the mismatch error, the three entries as they were, no wait left running.
  const int three = Call("select", "CheckList", R"({select:["a","b","c"]})");
  scene.Seconds(0.3);
  Tap(1);
  ASSERT_TRUE(RunUntilReplied(three));
  kept = Entries();
  const int two = Call("select", "CheckList", R"({select:["a","b"]})");
  EXPECT_EQ(Reply(two), R"({"err":"CheckList item number missmatch."})");
  EXPECT_EQ(Entries(), kept);
  EXPECT_EQ(LabelOf(kept[0]), "a");
  EXPECT_FALSE(dialogs.select->IsWaiting());
}

TEST_F(SelectDialogTest, AFailedCallLeavesNoEntriesAndNoWait) {
  struct Case {
    std::string args;
    std::string error;
  };
  // In the last case the first value is good and the second fails, so a row has already been
  // started when the error occurs and must be cleaned up with the rest.
  const Case cases[] = {
      {"{}", R"({"err":"Select no values."})"},
      {"{select:null}", R"({"err":"Select no values."})"},
      {R"({select:["fine",{text:null}]})", R"({"err":"JsonNode holds no value."})"},
  };
  for (const auto& c : cases) {
    for (const char* op : {"Select", "CheckList"}) {
      const int n = Call("select", op, c.args);
      EXPECT_EQ(Reply(n), c.error) << op << " " << c.args;
      // One frame lets destroyed rows go before the children are counted.
      scene.Frames(1);
      EXPECT_TRUE(Entries().empty()) << op << " " << c.args;
      EXPECT_EQ(dialogs.select->m_content->children().size(), 1u) << "only the hidden template is left";
      EXPECT_FALSE(dialogs.select->IsWaiting());
      EXPECT_FALSE(dialogs.select->gameObject()->activeSelf());
    }
  }
  // The dialog still works afterwards.
  const int n = Call("select", "Select", R"({select:["ok"]})");
  scene.Seconds(0.3);
  Tap(0);
  ASSERT_TRUE(RunUntilReplied(n));
  EXPECT_EQ(Reply(n), R"({"select":0})");
}

TEST_F(SelectDialogTest, ClosingAlsoClosesTheConsoleSilently) {
  Call("text", "Text", R"({msg:"line",noWait:true})");
  scene.Seconds(0.3);
  ASSERT_TRUE(dialogs.console->gameObject()->activeSelf());
  // Drops the sounds of the console's opening, so that only what follows is checked.
  scene.sound->played.clear();
  const int n = Call("select", "Select", R"({select:["a"]})");
  scene.Seconds(0.3);
  Tap(0);
  ASSERT_TRUE(RunUntilReplied(n));
  scene.Seconds(0.3);
  EXPECT_FALSE(dialogs.console->gameObject()->activeSelf());
  EXPECT_FALSE(Played("out1")) << "the console's transition is silent while the select dialog shows";
}

}  // namespace
}  // namespace storytest
