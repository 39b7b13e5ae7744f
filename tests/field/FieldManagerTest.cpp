// The field manager in a home stage made of the real pieces: the start-up gate, the script bridge over a
// small page that plays the scene protocol, the grow manager, the main menu and the wipe. The network is
// the one stand-in: the online check and the home request answer from the test.
#include <gtest/gtest.h>

#include <fstream>

#include "boot/Fade.h"
#include "boot/FadeMask.h"
#include "engine/ui/Graphic.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "field/FieldManager.h"
#include "field/FieldSettings.h"
#include "field/GrowManager.h"
#include "field/HomeStage.h"
#include "field/MainMenu.h"
#include "net/NetUtil.h"
#include "script/JavaScriptEngine.h"
#include "script/JavaScriptHandler.h"
#include "script/JsSceneManager.h"
#include "tests/field/FieldTestSupport.h"
#include "tests/field/HomeTestSupport.h"
#include "tests/script/ScriptTestSupport.h"

namespace fieldtest {
namespace {

using namespace engine;
using field::FieldManager;

// Each handler records what it was given and at once posts the answer the scene protocol expects:
// Loaded after onScene, Initialized after SceneStart. The bridge script comes first because it
// defines call, and the page announces itself last, when its handlers are all in place.
constexpr const char* kScenePage = R"(<html><head><script src="bridge.js"></script><script>
globalThis.scenes = []; globalThis.starts = [];
globalThis.onScene = (n) => { scenes.push(n); call('ScriptScene', 'Loaded', {}); };
globalThis.SceneStart = (d) => { starts.push(JSON.stringify(d)); call('ScriptScene', 'Initialized', {}); };
globalThis.onTrigger = () => {};
globalThis.ScriptStart = () => {};
call('Script', 'Initialized', {});
</script></head><body></body></html>)";

// Converts by the distance from the Unix epoch in ticks: one day after the epoch gives 86400
// seconds. Fractions of a second are dropped.
google::protobuf::Timestamp At(foundation::DateTime t) {
  google::protobuf::Timestamp out;
  out.set_seconds((t.ticks - foundation::UnixEpoch.ticks) / foundation::TimeSpan::TicksPerSecond);
  return out;
}

// SetUp steps no frame, so a test can still change the app data, the home answer and the two
// failure switches before the manager makes its first check.
class FieldManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::FromJsonOverwrite(R"({"fields": [{"name": "Field", "script": "Field", "prefab": "Test/Field"},
        {"name": "Room", "script": "Room", "prefab": "Test/Room"}]})",
                                  settings);
    // Makes this table the current one. The scene was built with an empty settings step, so
    // nothing else would do it.
    settings.Setup();
    // Both fields are a bare ground without structures, which is why the snapshots in the tests
    // have an empty list.
    for (const char* key : {"Test/Field", "Test/Room"})
      scene.engine.RegisterTemplate(key, [](Transform* p) { return GameObject::Create("Ground", p); });
    // A plain object without a mask, so this wipe has no picture to load. One test registers
    // another template under the same key.
    scene.engine.RegisterTemplate(FieldManager::ChangeFieldWipe, [](Transform* p) { return GameObject::Create("Wipe", p); });
    scene.app->SetIsUpdatable(true);
    scene.app->SetFieldName("Field");
    // Set to true so that a test can see the offline path clear it.
    net::NetUtil::Instance().WasLogin = true;

    std::filesystem::create_directories(scene.dir / "js");
    std::ofstream(scene.dir / "js" / "bridge.js") << script::test::kBridgeJs;
    std::ofstream(scene.dir / "js" / "main.html") << kScenePage;
    auto* root = GameObject::Create("Script");
    js = root->AddComponent<script::JavaScriptEngine>();
    root->AddComponent<script::JavaScriptHandler>();
    root->AddComponent<script::JsSceneManager>();
    script::JavaScriptEngine::SetScriptFile((scene.dir / "js" / "main.html").string());
    // The home state of the scene graph is entered: its scene state starts the field's scene script.
    auto* homeState = root->AddComponent<script::JsSceneState>();
    // The message names the scene to start, so it must be set before the state is entered.
    homeState->_message = "Field";
    homeState->OnStateEnter();
    GameObject::Create("Fade")->AddComponent<boot::Fade>();

    auto* canvas = GameObject::Create<RectTransform>("HomeCanvas");
    canvas->AddComponent<Canvas>();
    menu = field::HomeStage::BuildMainMenu(canvas->transform());
    grow = GameObject::Create("BackGround")->AddComponent<field::GrowManager>();
    manager = GameObject::Create("FieldManager")->AddComponent<FieldManager>();
    // Reads the member at each check, so a test can go offline between two checks.
    manager->confirmOnline = [this]() -> Task<bool> { co_return online; };
    manager->checkInformation = [this](bool sendHeart) -> Task<api::UserHomeResponse> {
      // Recorded before the request can fail, so a failing request is listed as well.
      sendHearts.push_back(sendHeart);
      // Keeps the request open for at least one frame; without it a check could finish inside the
      // call that starts it, and no test could observe one running.
      co_await NextFrame();
      if (failHome) throw std::runtime_error("the home request failed");
      co_return home;
    };
  }
  void TearDown() override {
    // The scene turns console output off, so the recent log lines are printed only for a test that
    // failed.
    if (HasFailure())
      for (const auto& l : Log::RecentLines()) std::fprintf(stderr, "log: %s\n", l.text.c_str());
    // The scene's objects are destroyed after this, when the fixture goes. Clearing first means no
    // current instance points at a table that is about to be destroyed.
    settings.Clear();
  }
  std::string Eval(const std::string& code) { return js->Runtime().EvaluateToString(code).value_or("<error>"); }
  // Waits for both sides: the manager reports its start, and the page has received SceneStart.
  bool Started() { return scene.StepUntil([&] { return manager->IsStarted() && Eval("starts.length") != "0"; }); }
  // Waits for exactly this number of scene starts and for the end of a running change. One start
  // too many never matches, so it shows up as a timeout.
  bool Ready(int starts) {
    return scene.StepUntil([&] { return Eval("starts.length") == std::to_string(starts) && !manager->IsChangingField(); });
  }
  static std::vector<std::string> LoggedFrom(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : Log::RecentLines())
      if (l.text.starts_with(prefix)) out.push_back(l.text);
    return out;
  }

  // Declared first and so destroyed last: the engine outlives the handles and the settings below.
  FieldScene scene;
  field::FieldSettings settings;
  script::JavaScriptEngine* js = nullptr;
  Handle<field::MainMenu> menu;
  Handle<field::GrowManager> grow;
  Handle<FieldManager> manager;
  bool online = true;
  bool failHome = false;
  api::UserHomeResponse home;
  std::vector<bool> sendHearts;
};

// The shared rule (tested with the start-up) as the field applies it to a first start.
TEST(FieldManagerPuzzleProgress, AFirstStartStoresLevelOneOrTwoAfterASuccess) {
  FieldScene scene;
  struct Case {
    int level;
    bool success;
    int difficulty;
    int storedLevel, stars;
  };
  // From level 0 a start without a success stores level 1 and no star. With a success at
  // difficulty 1 it stores level 2 and adds one star.
  const Case cases[] = {{0, false, 0, 1, 0}, {0, true, 1, 2, 1}};
  for (const auto& c : cases) {
    auto* app = scene.app;
    // Both cases share one app object, so the count must go back to 0 or the stars would add up.
    app->SetResourceCount(0);
    app->SetPuzzleLevel(c.level);
    app->SetPuzzleSuccess(c.success);
    app->SetPuzzleSuccessDifficulty(c.difficulty);
    field::UpdatePuzzleLevel(*app);
    EXPECT_EQ(app->PuzzleLevel(), c.storedLevel) << c.level << " " << c.success;
    EXPECT_EQ(app->resourceCount(), c.stars) << c.level << " " << c.success;
    // The success is used up, so a later start does not count it again.
    EXPECT_FALSE(app->PuzzleSuccess());
  }
}

TEST_F(FieldManagerTest, TheHomeStartStartsTheFieldSceneWithItsSnapshotAndSetsTheBadgesFromTheAnswer) {
  scene.app->SetPuzzleLevel(3);
  scene.app->SetPuzzleSuccess(true);
  scene.app->SetPuzzleSuccessDifficulty(1);
  // The friend badge compares this time with the time of the last received request. 2 January is
  // later than 1 January, so the badge lights; the second answer's 1 December is earlier, so it
  // goes out.
  scene.app->SetLastViewFriendRequestTime(foundation::DateTime::FromCivil(2026, 1, 1));
  scene.app->SetFriendWords({"old"});
  home.set_presentbox_num(2);
  for (const char* w : {"a", "b", "c"}) home.add_friend_word_list(w);
  *home.mutable_friend_recv_request_time() = At(foundation::DateTime::FromCivil(2026, 1, 2));
  ASSERT_TRUE(Started());
  EXPECT_EQ(Eval("scenes.join()"), "Field");
  EXPECT_EQ(Eval("starts[0]"), R"({"FieldName":"Field","Structres":[]})");
  // Exactly one check has run, without the send-heart flag, because the start is in Field and not
  // in Room.
  EXPECT_EQ(sendHearts, (std::vector<bool>{false}));
  EXPECT_EQ(scene.app->PuzzleLevel(), 4) << "the finished level is settled before the scene starts";
  EXPECT_EQ(scene.app->resourceCount(), 1);
  EXPECT_TRUE(menu->RewardBadge());
  EXPECT_TRUE(menu->FriendBadge());
  EXPECT_TRUE(menu->EntranceBadge());
  EXPECT_EQ(scene.app->FriendWords(), (std::vector<std::string>{"old", "a", "b", "c"}));
  EXPECT_FALSE(manager->NetCheckRunning());
  ASSERT_TRUE(manager->NetInfo());

  // A second answer: nothing waiting, no new request; the words are appended again.
  home.set_presentbox_num(0);
  *home.mutable_friend_recv_request_time() = At(foundation::DateTime::FromCivil(2025, 12, 1));
  Task<void> again = manager->CheckInfoTask("Field");
  ASSERT_TRUE(scene.StepUntil([&] { return again.IsCompleted(); }));
  EXPECT_FALSE(menu->RewardBadge());
  EXPECT_FALSE(menu->FriendBadge());
  EXPECT_FALSE(menu->EntranceBadge());
  // The second answer still holds a, b and c. Words are not compared with those already kept, so
  // they appear twice, and they light no badge by themselves.
  EXPECT_EQ(scene.app->FriendWords(), (std::vector<std::string>{"old", "a", "b", "c", "a", "b", "c"}));
}

TEST_F(FieldManagerTest, OfflineOrAFailingHomeRequestLeavesBadgesAndInformationAndTheFieldStillStarts) {
  // The first round is offline and never reaches the request; the second is online and the request
  // throws. The order matters, as the field is started in the first round and is already running
  // in the second.
  for (bool offline : {true, false}) {
    SCOPED_TRACE(offline);
    online = !offline;
    failHome = !offline;
    ASSERT_TRUE(scene.StepUntil([&] { return menu->IsDispatching(); }));
    // The field starts whatever its first check met; the check under test runs after the badge is set.
    if (!manager->IsStarted()) {
      ASSERT_TRUE(Started());
    }
    menu->SetRewardBadge(true);
    // The offline round clears the login, so it is set again for the check under test.
    net::NetUtil::Instance().WasLogin = true;
    Task<void> check = manager->CheckInfoTask("Field");
    ASSERT_TRUE(scene.StepUntil([&] { return check.IsCompleted(); }));
    EXPECT_FALSE(manager->NetInfo());
    EXPECT_TRUE(menu->RewardBadge());
    // The running flag must fall after an exception too, or later check requests would be refused.
    EXPECT_FALSE(manager->NetCheckRunning());
    EXPECT_EQ(net::NetUtil::Instance().WasLogin, !offline) << "offline clears the login";
  }
}

// A request set while idle is kept, but one set during a check reads back as false.
TEST_F(FieldManagerTest, TheRequestFlagHoldsTrueOnlyWhileNoCheckRuns) {
  ASSERT_TRUE(Started());
  manager->SetNetCheckRequest(true);
  EXPECT_TRUE(manager->NetCheckRequest());
  Task<void> check = manager->CheckInfoTask("Field");
  // No frame is stepped in between: the check runs inside the call up to its first wait and is
  // already marked as running.
  ASSERT_TRUE(manager->NetCheckRunning());
  manager->SetNetCheckRequest(true);
  EXPECT_FALSE(manager->NetCheckRequest());
  // The check uses the fixture's members, so it is allowed to end before they are destroyed.
  ASSERT_TRUE(scene.StepUntil([&] { return check.IsCompleted(); }));
}

TEST_F(FieldManagerTest, AFieldChangeWipesLoadsTheFieldAndStartsItsSceneWithTheSendHeartFlagInTheRoom) {
  ASSERT_TRUE(Started());
  ASSERT_TRUE(Ready(1));
  // Drops the lines of the home start, so that the comparison below sees this change alone.
  Log::ClearRecent();
  Task<void> change = manager->ChangeField("Room");
  // Takes the first change as far as its fade-out. The expected log therefore has the ignored line
  // directly after FadeOut.
  scene.Frames(1);
  // A second change while the first runs is ignored.
  Task<void> second = manager->ChangeField("Field");
  ASSERT_TRUE(scene.StepUntil([&] { return change.IsCompleted() && second.IsCompleted(); }));
  change.GetResult();
  EXPECT_EQ(grow->FieldName(), "Room");
  EXPECT_EQ(Eval("scenes.join()"), "Field,Room");
  EXPECT_EQ(Eval("starts[1]"), R"({"FieldName":"Room","Structres":[]})");
  // The first entry is from the home start in Field, the second from the change to Room.
  EXPECT_EQ(sendHearts, (std::vector<bool>{false, true}));
  // The order is the contract: the scene is triggered while the screen is covered, then the field
  // is loaded, and only then is the scene started, so that it receives the snapshot of the new
  // field.
  EXPECT_EQ(LoggedFrom("ChangeField:"),
            (std::vector<std::string>{"ChangeField:Start.", "ChangeField:FadeOut.", "ChangeField:Ignored(Field): a change is running.",
                                      "ChangeField:SendTrigger(Room).", "ChangeField:LoadField.",
                                      "ChangeField:waitAndStartTask.", "ChangeField:WaitForInitialized.",
                                      "ChangeField:End."}));
  scene.Frames(120);
  EXPECT_EQ(boot::Fade::Instance()->CurrentWipe(), nullptr) << "the fade-in ends the wipe";

  // The change after it is taken again.
  Task<void> back = manager->ChangeField("Field");
  ASSERT_TRUE(scene.StepUntil([&] { return back.IsCompleted(); }));
  EXPECT_EQ(grow->FieldName(), "Field");
}

TEST_F(FieldManagerTest, AFieldWithoutASettingsEntryFadesBackInAndKeepsTheField) {
  ASSERT_TRUE(Started());
  ASSERT_TRUE(Ready(1));
  // SetUp's table has only Field and Room. The change must end before the page is told of a new
  // scene, so the list of scenes below stays at Field.
  Task<void> change = manager->ChangeField("Nowhere");
  ASSERT_TRUE(scene.StepUntil([&] { return change.IsCompleted(); }));
  scene.Frames(120);
  EXPECT_EQ(boot::Fade::Instance()->CurrentWipe(), nullptr) << "the screen is not left covered";
  EXPECT_EQ(grow->FieldName(), "Field");
  EXPECT_EQ(Eval("scenes.join()"), "Field");
  EXPECT_FALSE(manager->IsChangingField());
  Task<void> next = manager->ChangeField("Room");
  ASSERT_TRUE(scene.StepUntil([&] { return next.IsCompleted(); }));
  EXPECT_EQ(grow->FieldName(), "Room") << "a later change runs";
}

// The change's wipe carries a mask whose picture is not there: the wipe fails, the field still changes and
// nothing waits for a fade-in of a cover that never came.
TEST_F(FieldManagerTest, AWipeThatFailsLeavesTheChangeToGoOnUncovered) {
  // Takes the place of the template from SetUp under the same key, and must be registered before
  // the change asks for the wipe.
  scene.engine.RegisterTemplate(FieldManager::ChangeFieldWipe, [](Transform* p) {
    auto* go = GameObject::Create("Wipe", p);
    auto* cover = GameObject::Create<RectTransform>("Cover", go->transform());
    cover->AddComponent<Image>();
    cover->AddComponent<boot::FadeMask>();
    return go;
  });
  ASSERT_TRUE(Started());
  ASSERT_TRUE(Ready(1));
  Task<void> change = manager->ChangeField("Room");
  ASSERT_TRUE(scene.StepUntil([&] { return change.IsCompleted(); }));
  // The failure of the wipe is caught and logged inside the change; it does not come out through
  // the task.
  EXPECT_FALSE(change.IsFaulted());
  EXPECT_EQ(grow->FieldName(), "Room");
  EXPECT_FALSE(boot::Fade::Instance()->IsRunning());
  EXPECT_FALSE(LoggedFrom("ChangeField: the wipe failed").empty());
}

TEST_F(FieldManagerTest, TheLoginBonusTextEscapesDescriptionsOnly) {
  api::UserHomeResponse info;
  // The total comes from this field and not from the length of the list, which has two entries
  // here. It is written as quoted text, whereas Num is a bare number.
  info.set_loginbonus_num(3);
  auto* first = info.add_loginbonus_list();
  first->set_title(R"(The "big" day)");
  first->set_description(R"(Say "hi")");
  first->mutable_itemdata()->set_master_id("Coin");
  first->mutable_itemdata()->set_num(100);
  // This entry has no description, and the text must still carry the key with an empty string.
  auto* second = info.add_loginbonus_list();
  second->set_title("Hearts");
  second->mutable_itemdata()->set_master_id("Heart");
  second->mutable_itemdata()->set_num(2);
  EXPECT_EQ(FieldManager::LoginBonusText(info),
            R"({totalLogin:"3",items:[{title:"The "big" day",description:"Say \"hi\"",itemData:{MasterId:"Coin",Num:100}},)"
            R"({title:"Hearts",description:"",itemData:{MasterId:"Heart",Num:2}}]})");
}

// Covers three states of the information: none at all, an answer without a heart time, and an
// answer with one. The first two both give an empty text.
TEST_F(FieldManagerTest, WithoutInformationThereIsNoBonusAndNoHeartTime) {
  ASSERT_FALSE(manager->NetInfo());
  Task<std::optional<std::string>> bonus = manager->GetLoginBonus();
  ASSERT_TRUE(scene.StepUntil([&] { return bonus.IsCompleted(); }));
  EXPECT_FALSE(bonus.GetResult());
  EXPECT_EQ(manager->GetHeartSendTime(), "");
  manager->NetInfo() = api::UserHomeResponse();
  EXPECT_EQ(manager->GetHeartSendTime(), "") << "an answer without a time";
  *manager->NetInfo()->mutable_heart_send_time() = At(foundation::DateTime::FromCivil(2026, 3, 4, 5, 6, 7));
  // In this culture month and day are padded to two digits but the hour is not: 5:06:07.
  EXPECT_EQ(FieldManager::GeneralDateTime(foundation::DateTime::FromCivil(2026, 3, 4, 5, 6, 7), "ja-JP"),
            "2026/03/04 5:06:07");
  // No culture is passed to this call, so only the presence of a text is checked, not its format.
  EXPECT_FALSE(manager->GetHeartSendTime().empty());
}

}  // namespace
}  // namespace fieldtest
