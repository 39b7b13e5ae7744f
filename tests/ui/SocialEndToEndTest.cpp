// The present box, the friends screen and the profiles as players meet them, against the real local game
// server: the real content, the real start-up to the home stage (its dialogs answered by the auto-pilot),
// then the screens' own buttons pressed. Two devices make two accounts that become friends and part again.
// The main menu's badges, which these screens set, are the field's: tests/app/MenusEndToEndTest checks
// them with the game's own menu. Skipped when the build has no server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <fmt/format.h>

#include "../net/ServerProcess.h"
#include "boot/AutoPilot.h"
#include "boot/GameBoot.h"
#include "boot/SceneTransitionManager.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/Inventory.h"
#include "net/NetManager.h"
#include "net/NetSettings.h"
#include "net/masterdata/MasterDataSettings.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/GenericDialog.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/friends/FriendListDialog.h"
#include "ui/friends/FriendListTab.h"
#include "ui/friends/FriendProfileDialog.h"
#include "ui/presents/PresentBox.h"
#include "ui/presents/PresentBoxTab.h"
#include "ui/stages/BootScreens.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// One server lives for the whole test while clients come and go on it, one at a time. What a
// player did therefore survives StopClient, and starting the same device name again continues the
// same account.
class SocialEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef MT_SERVER_BINARY
    // Skipping leaves SetUp at once and the test body does not run, but TearDown still does, so it
    // has to cope with no client, no server and an empty folder path.
    GTEST_SKIP() << "this build has no game server";
#endif
    Log::SetConsoleOutput(std::getenv("MT_E2E_LOG") != nullptr);
    dir = fs::temp_directory_path() / fmt::format("mt-social-e2e-{}", ::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Builds the content into this run's own folder. Both output streams go to the log file, which
    // becomes the failure message if the build returns anything but 0.
    const std::string command = fmt::format("'{}/scripts/content-build' '{}' --mst-pack '{}' > '{}' 2>&1", MT_SOURCE_DIR,
                                            (dir / "out").string(), MT_MST_PACK, (dir / "build.log").string());
    ASSERT_EQ(std::system(command.c_str()), 0) << Files::ReadFile(dir / "build.log").value_or("");
    // The client's shipped assets are copied from the same build that the server hands out, so
    // both sides start from matching content.
    fs::create_directories(dir / "shipped" / "js");
    fs::copy(dir / "out" / "files" / "master01", dir / "shipped" / "master01", fs::copy_options::recursive);
    fs::copy_file(dir / "out" / "files" / "archive.zip", dir / "shipped" / "js" / "archive.zip");
    // Port 0 lets the system pick a free port, so parallel runs do not collide; port() then
    // reports the one chosen. Debug commands are switched on because Command sends its presents
    // that way.
    server = std::make_unique<test::ServerProcess>(std::vector<std::string>{
        "--listen", "127.0.0.1", "--port", "0", "--data", (dir / "server").string(), "--settings",
        (dir / "out" / "server-settings.json").string(), "--files", (dir / "out" / "files").string(), "--threads", "4",
        "--debug-commands"});
    ASSERT_GT(server->port(), 0) << "the server did not start";
  }
  void TearDown() override {
    // The client stops while its server is still running, and the folder goes last because both
    // have files in it.
    StopClient();
    server.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }

  // Starts the game on a device of its own and plays it to the home stage.
  void StartClient(const std::string& device) {
    // The engine comes first, since the services below are registered on it and have to be in
    // place before StartGame.
    eng = std::make_unique<Engine>();
    Screen::SetSize(1280, 720);
    // Preferences and data live in a folder named after the device, and the device id comes from
    // the same name. A second start of "a" therefore finds the files of the first.
    auto prefs = std::make_shared<Prefs>(dir / device / "prefs");
    prefs->Load();
    eng->SetService(prefs);
    Files::SetDataFolder(dir / device);
    net::NetSettings s;
    s.apiServer = s.staticServer = fmt::format("https://127.0.0.1:{}", server->port());
    // The server is reached over https with its own certificate authority, so the client needs
    // that file to accept the connection.
    s.caFile = server->caFile();
    s.deviceId = "device-" + device;
    eng->SetService(std::make_shared<net::NetSettings>(s));
    net::MasterDataSettings md;
    md.streamingAssetsFolder = dir / "shipped";
    eng->SetService(std::make_shared<net::MasterDataSettings>(md));
    screens = ui::InstallBootScreens(*eng, true);
    // Ending a friendship asks for confirmation; this answers it, as the friends test relies on
    // when it unfollows.
    screens->autoAnswers["friend_confirm_unfollow"] = 1;
    boot::BootOptions options;
    options.contentFolder = fs::path(MT_SOURCE_DIR) / "content";
    std::string error;
    ASSERT_TRUE(boot::StartGame(options, &error)) << error;
    GameObject::Create("AutoPilot")->AddComponent<boot::AutoPilot>();
    ASSERT_TRUE(StepUntil([&] {
      auto* m = boot::SceneTransitionManager::TryInstance();
      // The manager may not exist yet in the first frames, and the stage name alone is not enough:
      // loading has to have finished too.
      return m && m->CurrentStageName() == "Home" && !m->IsLoadRunning();
    }));
  }
  void StopClient() {
    // TearDown also calls this after a test has already stopped its client, so a second call does
    // nothing.
    if (!eng) return;
    eng->DestroyAll();
    eng.reset();
  }
  // Steps frames of 1/60 s (the server answers in real time) until `done` or about 20 s.
  bool StepUntil(const std::function<bool()>& done) {
    // The condition is tested before the first step, so one that already holds costs no frame, and
    // once more after the last. The short sleep gives the server real time to answer, while the
    // game clock moves on by up to 8000 / 60, about 133 seconds.
    for (int i = 0; i < 8000; ++i) {
      if (done()) return true;
      eng->Step(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  }
  // Takes the task by reference, so the caller has to keep it in a named variable that lives
  // through the stepping.
  template <class T>
  T Await(Task<T>& task) {
    EXPECT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
    return task.GetResult();
  }
  void Await(Task<void>& task) {
    EXPECT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
    task.GetResult();
  }
  void Seconds(double s) {
    // Steps without sleeping, so game time runs ahead of real time: 0.6 seconds is 36 frames. It
    // suits fades and delays; waiting for the server needs StepUntil.
    for (int i = 0; i < static_cast<int>(s * 60); ++i) eng->Step(1.0 / 60.0);
  }
  std::string Command(const std::string& command) {
    auto t = net::NetManager::Instance()->SendDebugCommand(command);
    return Await(t);
  }
  // The player's record as other players see it.
  void UploadPlayer(const std::string& name) {
    // Needs a running client, because the record carries the public id of the account now logged
    // in. The name sent here is the one the other player later reads on the search card.
    auto* app = foundation::AppData::Instance();
    app->SetNickName(name);
    auto send = net::NetManager::Instance()->SendSaveData(
        {{"PlayerData", foundation::UploadRecord{"PlayerData", fmt::format(R"({{"you":"{}","publicId":"{}","puzzleLevel":3}})",
                                                                           name, net::NetManager::PublicId())}}});
    EXPECT_TRUE(Await(send));
  }
  // Loads the dialog under the system canvas and returns it before it is shown; the tests then
  // call Show and keep its task until the dialog closes.
  template <class T>
  T* Load(const std::string& name) {
    auto load = ui::DialogTemplates::LoadTemplate<T>(name, ui::ShieldScreen::systemCanvas()->transform());
    return Await(load);
  }
  template <class T>
  T* Find() {
    for (auto* d : eng->FindObjectsOfType<T>())
      if (d->gameObject()->activeInHierarchy()) return d;
    return nullptr;
  }
  // Presses once the screen listens: past the shield's first-input delay and, for the friends screen and
  // the profiles, while their loop waits for the player.
  bool Press(const Handle<Button>& button) {
    Seconds(0.6);
    StepUntil([&] {
      for (auto* d : eng->FindObjectsOfType<ui::FriendProfileDialog>())
        if (!d->IsWaitingForButton()) return false;
      // An open list counts as busy only while no profile exists, because with a profile on top it
      // is the profile that listens. For the present box neither loop normally finds anything and
      // the wait ends at once.
      for (auto* d : eng->FindObjectsOfType<ui::FriendListDialog>())
        if (d->InOut()->isIn() && !d->IsWaitingForButton() && eng->FindObjectsOfType<ui::FriendProfileDialog>().empty())
          return false;
      return true;
    });
    // Checked after the waiting, since the button may have gone or been hidden meanwhile. False
    // means nothing was pressed, so callers assert the result.
    if (!button || !button->gameObject()->activeInHierarchy()) return false;
    button->Press();
    return true;
  }
  // Waits for the open friend profile, presses its control button and closes it.
  void ChangeInProfile(int controlButton) {
    // The meaning of the button index depends on the relation: in the friends test 0 sends a
    // request to a stranger and ends an existing friendship, while 1 accepts a request.
    ui::FriendProfileDialog* profile = nullptr;
    ASSERT_TRUE(StepUntil([&] {
      profile = Find<ui::FriendProfileDialog>();
      return profile && profile->HasFirstRun() && profile->InOut()->isIn();
    }))
        << eng->FindObjectsOfType<ui::FriendProfileDialog>(true).size() << " " << fmt::format("{}", fmt::join(screens->opened, ", "));
    // Closing destroys the profile, so from here on it is watched through a handle rather than the
    // raw pointer.
    Handle<ui::FriendProfileDialog> held = profile;
    // Read before the press, so that the wait below can recognise the change once the server has
    // answered.
    const int status = profile->AccountData().friend_status();
    ASSERT_TRUE(Press(profile->m_ctrlButtons[static_cast<std::size_t>(controlButton)]));
    ASSERT_TRUE(StepUntil([&] { return !held || held->AccountData().friend_status() != status; }));
    ASSERT_TRUE(Press(held->m_closeButton));
    ASSERT_TRUE(StepUntil([&] { return !held; }));
  }
  std::string CountText(ui::FriendListDialog* dialog) { return dialog->m_friendCount->text(); }

  fs::path dir;
  std::unique_ptr<test::ServerProcess> server;
  std::unique_ptr<Engine> eng;
  // Set anew by each StartClient, and read by the tests only while that client runs.
  ui::MessageDialogs* screens = nullptr;
};

TEST_F(SocialEndToEndTest, ReceiveAllKeepsTheHeartsOverTheLimitInTheBox) {
  StartClient("a");
  // Four separate presents of one heart each, plus one present of bombs, make the 5 entries
  // counted below.
  for (int i = 0; i < 4; ++i) Command("present Heart_Plus1 1 Heart");
  Command("present boost_WBomb 2 Bombs");
  // With 3 hearts and a limit of 5 there is room for two of the four, so two hearts and the bombs
  // have to remain in the box.
  foundation::AppData::Instance()->SetHeartCount(3);
  const int bombs = foundation::Inventory::Get("boost_WBomb");

  auto* box = Load<ui::PresentBox>(ui::PresentBox::kTemplateName);
  // The box is destroyed when it closes, so the waits go through a handle.
  Handle<ui::PresentBox> held = box;
  auto show = box->Show();
  ASSERT_TRUE(StepUntil([&] { return held && held->m_listView->activeSelf(); }));
  EXPECT_EQ(box->m_numbersText->text(), "5 / 999");
  EXPECT_EQ(box->m_activeTabIndex, 0);
  // Receive-all works on the open tab, so switching to the hearts first is what keeps the bombs
  // out of it.
  ASSERT_TRUE(Press(box->m_heartTab->TabButton()));
  eng->Step(1.0 / 60.0);
  EXPECT_EQ(box->m_activeTabIndex, 1);
  ASSERT_TRUE(Press(box->m_receiveAllButton));
  ASSERT_TRUE(StepUntil([&] { return held->m_resultView->activeSelf() && !screens->opened.empty(); }));
  EXPECT_EQ(screens->opened.back(), "box_over");
  EXPECT_EQ(box->m_resultText->text(), "ハート × 2");
  EXPECT_EQ(foundation::AppData::Instance()->HeartCount(), 5);
  // The notice about the limit has to be gone before the accept button beneath it is pressed.
  ASSERT_TRUE(StepUntil([&] { return !screens->opened.empty() && Find<ui::GenericDialog>() == nullptr; }));
  ASSERT_TRUE(Press(box->m_resultAcceptButton));
  Await(show);
  EXPECT_FALSE(held) << "a receive-all closes and releases the box";

  // Asks the server instead of the screen, so what remains is checked where it is stored.
  auto left = net::NetManager::Instance()->GetPresentList(net::NetManager::PresentBoxType::PRESENTBOX);
  const auto presents = Await(left);
  ASSERT_EQ(presents.size(), 3u) << "two hearts and the bombs stay";
  EXPECT_EQ(foundation::Inventory::Get("boost_WBomb"), bombs);

  // The bombs, from their detail view: into the inventory with the server's count.
  box = Load<ui::PresentBox>(ui::PresentBox::kTemplateName);
  held = box;
  show = box->Show();
  ASSERT_TRUE(StepUntil([&] { return held && held->m_listView->activeSelf(); }));
  EXPECT_EQ(box->m_numbersText->text(), "3 / 999");
  // The tab lists its own kind, a single row, while the number above counts the whole box with its
  // two hearts.
  ASSERT_EQ(box->m_itemTab->Rows().size(), 1u);
  ASSERT_TRUE(Press(box->m_itemTab->Rows()[0]->Button()));
  ASSERT_TRUE(StepUntil([&] { return held->m_detailView->activeSelf(); }));
  EXPECT_EQ(box->m_detailItemText->text(), "ボム2個 × 2");
  ASSERT_TRUE(Press(box->m_receiveButton));
  ASSERT_TRUE(StepUntil([&] { return held->m_resultView->activeSelf(); }));
  EXPECT_EQ(foundation::Inventory::Get("boost_WBomb"), bombs + 2);
  ASSERT_TRUE(Press(box->m_resultAcceptButton));
  // Unlike receive-all, accepting a single present leads back to the list, where the two hearts
  // are left.
  ASSERT_TRUE(StepUntil([&] { return held->m_listView->activeSelf() && held->m_numbersText->text() == "2 / 999"; }));
  ASSERT_TRUE(Press(box->m_closeButton));
  Await(show);
  // Reads the inventory back from the server, which shows that the new count was saved there and
  // not just changed in memory. A missing record becomes an empty string and fails the search
  // below.
  auto stored = net::NetManager::Instance()->RecvSaveData(std::string("Inventory"));
  const auto inventory = Await(stored).value_or("");
  EXPECT_NE(inventory.find(fmt::format(R"("id":"boost_WBomb","count":{})", bombs + 2)), std::string::npos) << inventory;
}

TEST_F(SocialEndToEndTest, TwoPlayersBecomeFriendsAndPartAgain) {
  StartClient("a");
  UploadPlayer("Aki");
  // Read while A is still running; B needs it later for the search, when A's client is gone.
  const std::string idA = net::NetManager::PublicId();
  StopClient();

  // B finds A by id and sends a request.
  StartClient("b");
  UploadPlayer("Ben");
  auto* dialog = Load<ui::FriendListDialog>(ui::FriendListDialog::kTemplateName);
  Handle<ui::FriendListDialog> held = dialog;
  auto show = dialog->Show();
  ASSERT_TRUE(StepUntil([&] { return held && held->InOut()->isIn(); }));
  EXPECT_EQ(dialog->m_friendCount->text(), "0/10");
  ASSERT_TRUE(Press(dialog->m_tabViews[1]->TabButton()));
  // The tab views are held by their base type and the cast is unchecked, so index 1 has to stay
  // the search tab. Index 0 holds the friends and 2 the requests.
  auto* search = static_cast<ui::FriendSearchTab*>(dialog->m_tabViews[1].Get());
  ASSERT_TRUE(Press(search->m_buttons[0]));
  ASSERT_TRUE(StepUntil([&] { return search->m_inputField->isFocused(); }));
  search->m_inputField->SetText(idA);
  // Leaving the field is what starts the search; no further button is pressed.
  search->m_inputField->DeactivateInputField();
  // The search's own result: its two headers, the hit under the first.
  auto headers = [&] {
    int n = 0;
    // Entries may be handles to objects already destroyed, so each is tested before its name is
    // read.
    for (auto& item : search->Items())
      if (item && item->name() == "Header") ++n;
    return n;
  };
  ASSERT_TRUE(StepUntil([&] { return headers() == 2 && !search->Cards().empty(); }));
  EXPECT_EQ(search->Cards()[0]->m_playerName->text(), "Aki");
  ASSERT_TRUE(Press(Handle<Button>(search->Cards()[0]->GetComponent<Button>())));
  ChangeInProfile(0);
  EXPECT_EQ(screens->opened.back(), "friend_send_request");
  // The requests tab also lists requests the player has sent, which is why B finds its own one
  // here with the status SEND_REQUEST.
  auto* requests = dialog->m_tabViews[2].Get();
  ASSERT_TRUE(StepUntil([&] { return requests->Count() == 1; })) << "the lists reload after the change";
  EXPECT_EQ(requests->Cards()[0]->AccountData().friend_status(), api::SEND_REQUEST);
  ASSERT_TRUE(Press(dialog->m_closeButton));
  Await(show);
  StopClient();

  // A sees the badge, accepts, and later ends the friendship.
  StartClient("a");
  dialog = Load<ui::FriendListDialog>(ui::FriendListDialog::kTemplateName);
  held = dialog;
  show = dialog->Show();
  ASSERT_TRUE(StepUntil([&] { return held && held->InOut()->isIn(); }));
  // A pending request does not count as a friend yet.
  EXPECT_EQ(dialog->m_friendCount->text(), "0/10");
  requests = dialog->m_tabViews[2].Get();
  ASSERT_TRUE(StepUntil([&] { return requests->Count() == 1; }));
  EXPECT_TRUE(requests->NewBadge()) << "a request came after the last look";
  ASSERT_TRUE(Press(requests->TabButton()));
  // One frame lets the tab change take effect; opening the tab is what clears the badge.
  eng->Step(1.0 / 60.0);
  EXPECT_FALSE(requests->NewBadge());
  ASSERT_TRUE(Press(Handle<Button>(requests->Cards()[0]->GetComponent<Button>())));
  ChangeInProfile(1);
  EXPECT_EQ(screens->opened.back(), "friend_accept_request");
  // Both lists have to change together: the friend count goes up and the request disappears.
  ASSERT_TRUE(StepUntil([&] { return held->m_friendCount->text() == "1/10" && requests->Count() == 0; }));

  auto* friends = dialog->m_tabViews[0].Get();
  ASSERT_TRUE(Press(friends->TabButton()));
  ASSERT_TRUE(Press(Handle<Button>(friends->Cards()[0]->GetComponent<Button>())));
  // The confirmation question that this raises is answered by the entry set in StartClient.
  ChangeInProfile(0);
  EXPECT_EQ(screens->opened.back(), "friend_unfollowed");
  ASSERT_TRUE(StepUntil([&] { return held->m_friendCount->text() == "0/10"; }));
  ASSERT_TRUE(Press(dialog->m_closeButton));
  Await(show);
  EXPECT_FALSE(held);
}

}  // namespace
