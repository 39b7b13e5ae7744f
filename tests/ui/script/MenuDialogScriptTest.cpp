// The diary's and the shops' dialogs as the story scripts reach them: loaded as the menus load them, then
// driven by commands posted from a small page through the real script bridge.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "script/JavaScriptEngine.h"
#include "script/JavaScriptHandler.h"
#include "script/JsSceneManager.h"
#include "tests/script/ScriptTestSupport.h"
#include "tests/ui/ShopTestSupport.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/puzzle-select/PuzzleSelectTemplates.h"
#include "ui/settings/CharaSelectDialog.h"
#include "ui/settings/DiaryDialog.h"
#include "ui/settings/SettingDialogs.h"
#include "ui/settings/SettingTemplates.h"
#include "ui/shop/ADPlayer.h"
#include "ui/shop/CoinShop.h"
#include "ui/shop/UserIconDialog.h"

namespace {

using namespace engine;

// The engine, the canvas, the temporary folder and the frame stepping are inherited from the shop
// scene; this class adds the script page and the bridge to it.
class MenuDialogScriptTest : public ::testing::Test, public uitest::ShopScene {
 protected:
  // Templates are registered before any Load asks for them, and both page files exist before the
  // script engine is pointed at main.html. The page posts one call of its own, Script.Initialized,
  // and setup ends only when the engine reports that it is ready, so a test's first command comes
  // after it.
  void SetUp() override {
    ui::RegisterSettingTemplates();
    ui::RegisterPuzzleSelectTemplates();
    std::filesystem::create_directories(dir / "js");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before the page is loaded.
    std::ofstream(dir / "js" / "bridge.js") << script::test::kBridgeJs;
    std::ofstream(dir / "js" / "main.html")
        << "<html><head><script src=\"bridge.js\"></script><script>call('Script','Initialized',{});</script></head></html>";
    auto* root = GameObject::Create("Script");
    js = root->AddComponent<script::JavaScriptEngine>();
    root->AddComponent<script::JavaScriptHandler>();
    root->AddComponent<script::JsSceneManager>();
    script::JavaScriptEngine::SetScriptFile((dir / "js" / "main.html").string());
    ASSERT_TRUE(engine.StepUntil([&] { return js->IsReady(); }, 60));
  }
  void TearDown() override {
    // The recent log is printed only for a failed test, where it helps to find the cause.
    if (HasFailure())
      for (const auto& l : Log::RecentLines()) std::fprintf(stderr, "log: %s\n", l.text.c_str());
  }
  // Steps the engine until the template has loaded, so tests can use the dialog synchronously.
  // Commands find a dialog by its script name, so Load has to come before the first Call to it.
  template <class T>
  T* Load(const char* name) {
    Task<T*> load = ui::DialogTemplates::LoadTemplate<T>(name, canvas->transform());
    engine.StepUntil([&] { return load.IsCompleted(); }, 10);
    Frames(1);  // its first run registers it
    return load.GetResult();
  }
  // An evaluation without a value gives "<error>", which makes a comparison fail with a readable
  // text.
  std::string Eval(const std::string& code) { return js->Runtime().EvaluateToString(code).value_or("<error>"); }
  // Posts one command as a story script does; its number among the calls (from 0).
  int Call(const std::string& to, const std::string& cmd, const std::string& args = "{}") {
    // The arguments are pasted in as JavaScript source, so unquoted keys such as {icon: 42} work.
    // The one frame delivers the command, but the answer may come many frames later.
    js->Runtime().Evaluate("call('" + to + "','" + cmd + "'," + args + ")");
    Frames(1);
    return calls++;
  }
  // JSON.stringify of the n-th call's answer; "-" while it is unanswered.
  std::string Reply(int n) {
    // Bridge ids start at 1 and the page's own Initialized call takes the first, so call 0 has id
    // 2 and call 1 has id 3. A missing value is turned into null, so an operation without a result
    // reads as "null" and not as "undefined".
    return Eval("(() => { const r = replies.find(r => r.id === " + std::to_string(n + 2) +
                "); return r ? JSON.stringify(r.value === undefined ? null : r.value) : '-'; })()");
  }
  // Steps up to 600 frames and returns false if the answer has not come by then.
  bool Replied(int n) {
    return engine.StepUntil([&] { return Reply(n) != "-"; }, 600);
  }

  script::JavaScriptEngine* js = nullptr;
  // Counts only what Call posts; the page's own call is covered by the offset in Reply.
  int calls = 0;
};

// The list without values must fail on its own and leave the dialog able to take the next, valid
// list. Only the later call is waited for, and the earlier one is expected to be answered by then.
TEST_F(MenuDialogScriptTest, TheScriptsFillTheDiaryListAndAreAnsweredWithTheChosenPage) {
  auto* list = Load<ui::DiarySelectDialog>("DiarySelect");
  const int bad = Call("DiarySelect", "List", "{}");
  const int fill =
      Call("DiarySelect", "List", R"({values: [{diaryId: 4}, {diaryId: 9, pictureId: "Diary_Pic002", isNew: true, icon: 2}]})");
  ASSERT_TRUE(Replied(fill));
  EXPECT_NE(Reply(bad).find("err"), std::string::npos) << Reply(bad);
  ASSERT_EQ(list->m_entryList.size(), 2u);
  EXPECT_TRUE(list->m_entryList[1]->NewArrival());
  EXPECT_EQ(list->m_entryList[1]->PictureId, "Diary_Pic002");

  const int show = Call("DiarySelect", "Show");
  ASSERT_TRUE(engine.StepUntil([&] { return list->InOut()->isIn(); }, 120));
  Seconds(0.8);
  EXPECT_EQ(Reply(show), "-") << "answered only when the list closes";
  // The second entry was filled with diaryId 9, and that id, not the entry's index 1, is the
  // answer to Show.
  list->m_entryList[1]->button()->Press();
  ASSERT_TRUE(Replied(show));
  EXPECT_EQ(Reply(show), "9");
}

TEST_F(MenuDialogScriptTest, TheScriptsFillAPageAndHideEndsItsShowWithMinusOne) {
  auto* page = Load<ui::DiaryDialog>("DiaryDetail");
  const int text = Call("DiaryDetail", "SetText", R"({text: "A \"quiet\" day."})");
  const int badIcon = Call("DiaryDetail", "SetIcon", "{icon: 42}");
  const int badDate = Call("DiaryDetail", "SetDate", R"({date: "not a date"})");
  // The three setters are posted in order, so waiting for the last one is enough before all three
  // answers are read.
  ASSERT_TRUE(Replied(badDate));
  EXPECT_EQ(Reply(text), "null");
  EXPECT_EQ(page->m_textArea->text(), "A \"quiet\" day.");
  EXPECT_NE(Reply(badIcon).find("err"), std::string::npos) << Reply(badIcon);
  EXPECT_NE(Reply(badDate).find("err"), std::string::npos) << Reply(badDate);

  const int show = Call("DiaryDetail", "Show");
  // Hide is posted only once the token source exists, so that there is a running show for it to
  // end. Without this wait it could arrive too early.
  ASSERT_TRUE(engine.StepUntil([&] { return page->m_cancelTokenSource != nullptr; }, 120));
  Call("DiaryDetail", "Hide");
  ASSERT_TRUE(Replied(show));
  EXPECT_EQ(Reply(show), "-1");
}

TEST_F(MenuDialogScriptTest, TheIconChoiceAnswersTheMarkedIcon) {
  // The icon table is set up and filled before the dialog loads, and the wide date range covers
  // the day of the run.
  net::MstManager::SetMstPackage<net::MstUserIconPackage>();
  Table<net::MstUserIconPackage>(
      {{"icon_a", R"({"id":"icon_a","name":"a","category":"default","ribbon":"r","puppet":"p",)"
                  R"("StartDate":"2020-01-01T00:00:00Z","EndDate":"2099-01-01T00:00:00Z"})"},
       {"icon_b", R"({"id":"icon_b","name":"b","category":"default","ribbon":"r","puppet":"p",)"
                  R"("StartDate":"2020-01-01T00:00:00Z","EndDate":"2099-01-01T00:00:00Z"})"}});
  auto* dialog = Load<ui::UserIconDialog>("UserIconDialog");
  // The dialog opens with icon_b marked and the test then presses the first entry, so the answer
  // icon_a proves that the press counts and not the argument. The reply keeps its quotes because
  // it is a JSON string.
  const int select = Call("UserIconDialog", "Select", R"({UserIcon: "icon_b"})");
  ASSERT_TRUE(engine.StepUntil([&] { return dialog->InOut()->isIn(); }, 120));
  Seconds(0.8);
  ASSERT_EQ(dialog->m_entryList.size(), 2u);
  dialog->m_entryList[0]->Button()->Press();
  Frames(3);
  dialog->m_closeButton->Press();
  ASSERT_TRUE(Replied(select));
  EXPECT_EQ(Reply(select), "\"icon_a\"");
}

TEST_F(MenuDialogScriptTest, TheCoinHoldingsOpenFromTheScriptsAndAnswerWhenClosed) {
  auto* dialog = Load<ui::SettingCoinDialog>("SettingCoinDialog");
  const int open = Call("SettingCoinDialog", "Open");
  ASSERT_TRUE(engine.StepUntil([&] { return dialog->InOut()->isIn(); }, 120));
  Seconds(0.8);
  // While the dialog is open the reply is "-"; after closing it is "null", the form of an answer
  // without a value.
  EXPECT_EQ(Reply(open), "-");
  dialog->m_closeButton->Press();
  ASSERT_TRUE(Replied(open));
  EXPECT_EQ(Reply(open), "null");
}

// The operations the scripts call by name, with the parameter names and defaults they send.
TEST_F(MenuDialogScriptTest, TheShopsAndTheCharacterChoiceOfferTheirOperationsUnderTheirNames) {
  // The dialogs are loaded for their side effect: each one puts its target into the registry,
  // where the loop below looks it up.
  Load<ui::CoinShop>(ui::CoinShop::kTemplateName);
  Load<ui::ADPlayer>(ui::ADPlayer::kTemplateName);
  Load<ui::CharaSelectDialog>(ui::CharaSelectDialog::kTemplateName);
  // A null defaultOfFirst skips the check of the default; any other text must match it letter for
  // letter. Scripts depend on these exact names, so a renamed operation or parameter has to fail
  // here.
  struct Case {
    const char* target;
    const char* operation;
    std::vector<std::string> parameters;
    const char* defaultOfFirst;
  };
  const Case cases[] = {
      {"CoinShop", "Open", {}, nullptr},
      {"CoinShop", "OpenTask", {}, nullptr},
      {"CoinShop", "TryOpenTask", {}, nullptr},
      {"CoinShop", "RestorePurchase", {}, nullptr},
      {"AdPlayer", "Show", {"from"}, "fieldDace"},
      {"AdPlayer", "ShowTask", {"from"}, ""},
      {"CharaSelectDialog", "OpenTask", {}, nullptr},
      {"CharaSelectDialog", "Close", {}, nullptr},
  };
  auto& registry = foundation::ScriptRegistry::Get();
  for (const auto& c : cases) {
    auto* target = registry.GetTarget(c.target).Target();
    // A missing target or operation ends the test at once, since the lines after it dereference
    // the pointer.
    ASSERT_NE(target, nullptr) << c.target;
    const auto* op = target->GetBinding().FindOperation(c.operation);
    ASSERT_NE(op, nullptr) << c.target << "." << c.operation;
    // Collecting the names in order makes the comparison cover their number and sequence as well
    // as their spelling.
    std::vector<std::string> names;
    for (const auto& p : op->parameters) names.push_back(p.name);
    EXPECT_EQ(names, c.parameters) << c.target << "." << c.operation;
    if (c.defaultOfFirst) {
      ASSERT_TRUE(op->parameters.front().defaultValue.has_value());
      EXPECT_EQ(foundation::JsonNode(*op->parameters.front().defaultValue).Get<std::string>(), c.defaultOfFirst);
    }
  }
}

}  // namespace
