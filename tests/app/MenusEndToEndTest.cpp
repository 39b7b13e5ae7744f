// The home menus as a player uses them: the game set up as the program sets it up (its own dialogs,
// stages, services and platform stand-ins), started from a fresh install against the real local game
// server on loopback, and the menus' own buttons pressed. Skipped when the build has no server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

#include <fmt/format.h>

#include "../net/GameServerSupport.h"
#include "app/GameRunner.h"
#include "boot/AutoPilot.h"
#include "boot/GameBoot.h"
#include "boot/SceneTransitionManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/RealTimePacer.h"
#include "engine/assets/Assets.h"
#include "engine/net/HttpClient.h"
#include "engine/services/AnalyticsBackend.h"
#include "engine/services/SocialLogin.h"
#include "engine/services/WebView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "field/MainMenu.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/Services.h"
#include "net/NetManager.h"
#include "services/GameServices.h"
#include "services/dev/DebugButton.h"
#include "services/dev/UITest.h"
#include "script/JavaScriptEngine.h"
#include "foundation/presentation/DateTimePicker.h"
#include "ui/dialogs/GenericDialog.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/operator/UIOperator.h"
#include "ui/friends/FriendListDialog.h"
#include "ui/friends/FriendListTab.h"
#include "ui/friends/MyProfileDialog.h"
#include "ui/presents/PresentBox.h"
#include "ui/presents/RewardDialog.h"
#include "ui/puzzle-select/PuzzleSelectDialog.h"
#include "ui/script/InputDialog.h"
#include "ui/settings/SettingDialogs.h"
#include "ui/settings/SettingMainDialog.h"
#include "ui/settings/WebViewDialog.h"
#include "ui/shop/CoinShop.h"
#include "ui/shop/CoinShopItemPanel.h"
#include "ui/stages/BootScreens.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

class MenusEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef MT_SERVER_BINARY
    GTEST_SKIP() << "this build has no game server";
#endif
    Log::SetConsoleOutput(false);
    dir = fs::temp_directory_path() / fmt::format("mt-menus-e2e-{}-{}", ::getpid(),
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;
    server = test::BuildContentAndStartServer(dir, MT_SOURCE_DIR, MT_MST_PACK, 4, error, true);
    ASSERT_TRUE(server) << error;
  }
  void TearDown() override {
    if (HasFailure())
      for (const auto& l : Log::RecentLines()) std::fprintf(stderr, "log: %s\n", l.text.c_str());
    StopSession();
    server.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }

  // One run of the game on `device` (its data kept between runs), set up as the program does, played
  // to the home field with its menu waiting.
  void StartSession(const std::string& device) {
    game = test::MakeDeviceGame(dir, *server, "device-" + device, device);
    Assets::Get().SetArtFolder(MT_ART_DIR);
    // The platform's web view only notes the pages it is asked to show.
    auto recording = std::make_shared<engine::RecordingWebView>();
    pages = recording.get();
    game->SetService<engine::IWebView>(recording);
    app::GameRunOptions options;
    options.contentDir = (fs::path(MT_SOURCE_DIR) / "content").string();
    options.devTools = devTools;
    screens = app::SetUpGame(*game, false, options);
    boot::BootOptions boot;
    boot.contentFolder = options.contentDir;
    std::string error;
    ASSERT_TRUE(boot::StartGame(boot, &error)) << error;
    services::CreateServiceObjects();
    GameObject::Create("AutoPilot")->AddComponent<boot::AutoPilot>();
    ASSERT_TRUE(StepUntil([&] {
      auto* m = boot::SceneTransitionManager::TryInstance();
      auto* menu = Menu();
      return m && m->CurrentStageName() == "Home" && !m->IsLoadRunning() && menu && menu->GetActive() &&
             menu->IsWaiting() && StoryLog().find("field:ready") != std::string::npos;
    }, 60)) << "home was not reached: " << StoryLog();
  }
  // Ends the run as a quit does: the save data goes to the server at once.
  void StopSession() {
    if (!game) return;
    boot::BeginQuitFlush();
    EXPECT_TRUE(StepUntil([] { return boot::IsQuitFlushDone(); }, 15)) << "the quit's upload did not end";
    game->DestroyAll();
    game.reset();
  }
  // Frames of 1/60 s until `done`, at most `seconds` of game time; the frames keep real time while the game
  // waits on the server, as the program's do, so the bound means the same on a loaded machine.
  bool StepUntil(const std::function<bool()>& done, double seconds = 30) {
    RealTimePacer pacer(1.0 / 60.0);
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      game->Step(1.0 / 60.0);
      pacer.AfterFrame();
    }
    return done();
  }
  std::string StoryLog() {
    auto* js = script::JavaScriptEngine::TryInstance();
    return js ? js->Runtime().EvaluateToString("Story.log.join()").value_or("") : "";
  }
  field::MainMenu* Menu() { return game->FindObjectOfType<field::MainMenu>(); }
  // Presses as a player does, once the button is shown and a screen waits for its click (a dialog's
  // close wait starts half a second after it came in).
  void Press(Button* button) {
    ASSERT_NE(button, nullptr);
    services::UITest::ButtonAccessible accessible(button->gameObject());
    ASSERT_TRUE(StepUntil([&] { return accessible.Satisfied(); })) << accessible.ToString();
    button->Press();
  }
  void PressMenu(field::MenuButtons which) {
    ASSERT_TRUE(StepUntil([&] { return Menu() && Menu()->IsWaiting(); }));
    Press(Menu()->ButtonAt(which));
  }
  template <class T>
  T* Shown() {
    for (auto* d : game->FindObjectsOfType<T>())
      if (d->gameObject()->activeInHierarchy()) return d;
    return nullptr;
  }
  template <class T>
  T* WaitShown() {
    T* shown = nullptr;
    EXPECT_TRUE(StepUntil([&] {
      shown = Shown<T>();
      return shown && shown->InOut()->isIn();
    })) << fmt::format("not shown; dialogs: {}", fmt::join(screens->opened, ", "));
    return shown;
  }
  // Waits until the dialog has gone (closed and released, or hidden).
  template <class T>
  bool WaitGone(const Handle<T>& dialog) {
    return StepUntil([&] { return !dialog || !dialog->gameObject()->activeInHierarchy(); });
  }
  template <class T>
  T Await(Task<T>& task) {
    EXPECT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
    return task.GetResult();
  }
  std::string Command(const std::string& command) {
    auto t = net::NetManager::Instance()->SendDebugCommand(command);
    return Await(t);
  }
  // Opens a page button's web view, checks the page it asked for, and closes it again.
  std::string OpenPage(Button* button) {
    const std::size_t before = pages->requests.size();
    Press(button);
    auto* view = WaitShown<ui::WebViewDialog>();
    if (!view) return "";
    Handle<ui::WebViewDialog> held = view;
    EXPECT_TRUE(StepUntil([&] { return pages->requests.size() > before; })) << "no page shown";
    Press(view->m_closeButton.Get());
    EXPECT_TRUE(WaitGone(held));
    return pages->requests.size() > before ? pages->requests.back().url : "";
  }
  int PaidCoins() {
    auto* wallet = foundation::FindService<foundation::IWallet>();
    return wallet ? wallet->GetCount() : -1;
  }
  // What the analytics and attribution stand-in wrote, one JSON text a line.
  std::vector<std::string> AnalyticsLines() {
    std::vector<std::string> out;
    if (auto* events = game->GetService<JsonLinesAnalytics>())
      for (const auto& line : events->Lines()) out.push_back(line.dump());
    return out;
  }
  static bool Contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  // From the main menu: the coin shop, one pack of `purchaseId` bought, its delivery confirmed, closed.
  void BuyInTheShop(const std::string& purchaseId) {
    PressMenu(field::MenuButtons::CoinShopButton);
    ui::CoinShop* shop = nullptr;
    ASSERT_TRUE(StepUntil([&] {
      shop = Shown<ui::CoinShop>();
      return shop && shop->InOut()->isIn() && !shop->Panels().empty();
    })) << "the shop did not show its products";
    Handle<ui::CoinShop> held = shop;
    ui::CoinShopItemPanel* panel = nullptr;
    for (auto& p : shop->Panels())
      if (p && p->PurchaseID() == purchaseId) panel = p.Get();
    ASSERT_NE(panel, nullptr) << purchaseId;
    Press(panel->m_submitButton.Get());
    ui::RewardDialog* result = nullptr;
    ASSERT_TRUE(StepUntil([&] {
      result = Shown<ui::RewardDialog>();
      return result && result->InOut()->isIn();
    })) << fmt::format("no delivery shown; dialogs: {}", fmt::join(screens->opened, ", "));
    Press(result->m_submitButton.Get());
    ASSERT_TRUE(StepUntil([&] { return held && held->InOut()->isIn() && Shown<ui::RewardDialog>() == nullptr; }));
    Press(held->m_closeButton.Get());
    ASSERT_TRUE(StepUntil([&] { return !held || !held->gameObject()->activeInHierarchy(); }));
  }

  // The message dialog of `key` once it waits for a choice; none until then.
  ui::GenericDialog* Selecting(const std::string& key) {
    for (auto* d : game->FindObjectsOfType<ui::GenericDialog>())
      if (d->gameObject()->name() == key && d->IsSelecting()) return d;
    return nullptr;
  }
  // The `index`-th button the dialog of `key` shows, pressed once it waits for a choice.
  void Answer(const std::string& key, std::size_t index) {
    ui::GenericDialog* dialog = nullptr;
    ASSERT_TRUE(StepUntil([&] { return (dialog = Selecting(key)) != nullptr; }))
        << fmt::format("{} not shown; dialogs: {}", key, fmt::join(screens->opened, ", "));
    std::vector<Button*> shown;
    for (auto& slot : dialog->m_buttons)
      if (slot && slot->gameObject()->activeSelf()) shown.push_back(slot->gameObject()->GetComponent<Button>());
    ASSERT_LT(index, shown.size()) << key;
    Press(shown[index]);
  }

  fs::path dir;
  std::unique_ptr<test::ServerProcess> server;
  std::unique_ptr<Engine> game;
  ui::MessageDialogs* screens = nullptr;
  engine::RecordingWebView* pages = nullptr;
  bool devTools = false;  // the developer canvas over the game, as --dev-tools makes it
};

// Each run of the store stand-in used to number its transactions from 1, and the server takes a known
// transaction id for a re-sent receipt: the second run's purchase was never credited, another account's
// was refused.
TEST_F(MenusEndToEndTest, PurchasesInTwoSessionsAndOnTwoDevicesAreEachCreditedOnce) {
  StartSession("a");
  BuyInTheShop("coin01");
  EXPECT_EQ(PaidCoins(), 100);
  const auto events = AnalyticsLines();
  EXPECT_TRUE(Contains(events, R"("token":"k2mq7x")")) << "the shop page's attribution line";
  EXPECT_TRUE(Contains(events, R"("token":"tq9v2c")")) << "the purchase's attribution line";
  StopSession();

  StartSession("a");
  BuyInTheShop("coin01");
  EXPECT_EQ(PaidCoins(), 200) << "the second session's purchase is credited too";
  StopSession();

  StartSession("b");
  BuyInTheShop("coin01");
  EXPECT_EQ(PaidCoins(), 100);
  for (const auto& key : screens->opened) EXPECT_NE(key, "coin_charge_err");
}

// Settings -> Profile opens the own profile; its name change goes to the scripts, which ask for the name in
// the game's input, store it (the save upload takes it to the server, where the cards read it) and tell
// the profile, which shows it.
TEST_F(MenusEndToEndTest, TheNameChosenInTheProfileReachesTheServersCards) {
  StartSession("a");
  PressMenu(field::MenuButtons::SettingButton);
  auto* settings = WaitShown<ui::SettingMainDialog>();
  ASSERT_NE(settings, nullptr);
  Handle<ui::SettingMainDialog> heldSettings = settings;
  Press(settings->m_buttons[ui::SettingMainDialog::ProfileButton]->gameObject()->GetComponent<Button>());
  auto* profile = WaitShown<ui::MyProfileDialog>();
  ASSERT_NE(profile, nullptr);
  Handle<ui::MyProfileDialog> held = profile;
  auto* basic = static_cast<ui::MyProfileBasicTab*>((*profile)[ui::ProfileDialog::TabCategory::BasicView]);
  Press(basic->m_ctrlButtons[ui::MyProfileBasicTab::NameChange]->GetComponent<Button>());
  ui::InputDialog* input = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    input = game->FindObjectOfType<ui::InputDialog>();
    return input && input->gameObject()->activeInHierarchy() && input->inputField() && input->inputField()->isFocused();
  })) << "the scripts asked for no name";
  input->InputTextAndSubmit("ハナ");
  ASSERT_TRUE(StepUntil([&] { return held && basic->TextAt(ui::ProfileBasicTab::UserName) == "ハナ"; }));
  EXPECT_FALSE(basic->IsNameChangeRunning());
  EXPECT_EQ(foundation::AppData::Instance()->NickName(), "ハナ");
  Press(profile->m_closeButton.Get());
  ASSERT_TRUE(WaitGone(held));
  Press(heldSettings->m_closeButton.Get());
  ASSERT_TRUE(WaitGone(heldSettings));

  // A quit sends the save data; another player's search then finds the card with the name.
  const std::string publicId = net::NetManager::PublicId();
  StopSession();
  StartSession("b");
  auto search = net::NetManager::Instance()->SearchFriend(publicId);
  const auto found = Await(search);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].player_name(), "ハナ");
}

// The main menu's badges follow the present box and the friends screen: lit by the home's information
// check, put out when the presents are taken and the requests seen.
TEST_F(MenusEndToEndTest, TheMenuBadgesGoOutOnceThePresentsAreTakenAndTheRequestsSeen) {
  StartSession("b");
  const std::string idB = net::NetManager::PublicId();
  Command("present boost_WBomb 2 Bombs");
  StopSession();
  StartSession("a");
  auto search = net::NetManager::Instance()->SearchFriend(idB);
  const auto found = Await(search);
  ASSERT_EQ(found.size(), 1u);
  auto request = net::NetManager::Instance()->SetFriendStatus(found[0].user_id(), api::SEND_REQUEST);
  ASSERT_TRUE(Await(request));
  StopSession();

  StartSession("b");
  ASSERT_TRUE(StepUntil([&] { return Menu()->RewardBadge() && Menu()->FriendBadge(); })) << "the badges were not lit";
  PressMenu(field::MenuButtons::RewardButton);
  auto* box = WaitShown<ui::PresentBox>();
  ASSERT_NE(box, nullptr);
  Handle<ui::PresentBox> heldBox = box;
  Press(box->m_receiveAllButton.Get());
  ASSERT_TRUE(StepUntil([&] { return heldBox && heldBox->m_resultView->activeSelf(); }));
  Press(heldBox->m_resultAcceptButton.Get());
  ASSERT_TRUE(WaitGone(heldBox));
  EXPECT_FALSE(Menu()->RewardBadge()) << "no present is left";

  // The friends are the room's.
  Menu()->SetType(static_cast<int>(field::MenuType::RoomMenu));
  PressMenu(field::MenuButtons::FriendButton);
  auto* friends = WaitShown<ui::FriendListDialog>();
  ASSERT_NE(friends, nullptr);
  Handle<ui::FriendListDialog> heldFriends = friends;
  ASSERT_TRUE(StepUntil([&] { return heldFriends->IsWaitingForButton(); }));
  Press(friends->m_tabViews[2]->TabButton());
  ASSERT_TRUE(StepUntil([&] { return !Menu()->FriendBadge(); })) << "the request was seen";
  Press(heldFriends->m_closeButton.Get());
  ASSERT_TRUE(WaitGone(heldFriends));
}

// Every page a button names is a web-view entry of the game parameters whose page the local server serves.
TEST_F(MenusEndToEndTest, EveryPageButtonOpensAPageTheServerServes) {
  StartSession("a");
  std::vector<std::string> urls;
  PressMenu(field::MenuButtons::NotificationButton);
  {
    auto* view = WaitShown<ui::WebViewDialog>();
    ASSERT_NE(view, nullptr);
    Handle<ui::WebViewDialog> held = view;
    ASSERT_TRUE(StepUntil([&] { return !pages->requests.empty(); })) << "the notices showed no page";
    urls.push_back(pages->requests.back().url);
    Press(view->m_closeButton.Get());
    ASSERT_TRUE(WaitGone(held));
  }

  PressMenu(field::MenuButtons::SettingButton);
  auto* settings = WaitShown<ui::SettingMainDialog>();
  ASSERT_NE(settings, nullptr);
  Handle<ui::SettingMainDialog> heldSettings = settings;
  urls.push_back(OpenPage(settings->m_buttons[ui::SettingMainDialog::HelpButton]->gameObject()->GetComponent<Button>()));
  Press(settings->m_buttons[ui::SettingMainDialog::OtherButton]->gameObject()->GetComponent<Button>());
  auto* other = WaitShown<ui::SettingOtherDialog>();
  ASSERT_NE(other, nullptr);
  Handle<ui::SettingOtherDialog> heldOther = other;
  for (auto& button : other->m_buttons) urls.push_back(OpenPage(button.Get()));
  Press(heldOther->m_closeButton.Get());
  ASSERT_TRUE(WaitGone(heldOther));
  Press(heldSettings->m_closeButton.Get());
  ASSERT_TRUE(WaitGone(heldSettings));

  PressMenu(field::MenuButtons::CoinShopButton);
  auto* shop = WaitShown<ui::CoinShop>();
  ASSERT_NE(shop, nullptr);
  Handle<ui::CoinShop> heldShop = shop;
  for (auto& button : shop->m_legalButtons) {
    ASSERT_TRUE(StepUntil([&] { return heldShop && !heldShop->Panels().empty(); }));
    urls.push_back(OpenPage(button.Get()));
  }
  Press(heldShop->m_closeButton.Get());
  ASSERT_TRUE(WaitGone(heldShop));

  ASSERT_EQ(urls.size(), 10u);  // notices, help, six informations, two legal notices
  for (const auto& url : urls) {
    ASSERT_FALSE(url.empty());
    HttpRequest get;
    get.url = url;
    auto sent = HttpClient::Get().Send(get);
    const HttpResponse page = Await(sent);
    EXPECT_EQ(page.status, 200) << url;
    EXPECT_NE(page.body.find("<html lang=\"ja\">"), std::string::npos) << url;
  }
  for (const auto& key : screens->opened) EXPECT_NE(key, "net_err_xxxx");
}

// The level select offers the characters the player has met, and the video booster: its advert reports
// to the game's analytics; play hides the menu bar on the way to the level.
TEST_F(MenusEndToEndTest, TheLevelSelectOffersTheMetCharactersAndTheVideoBooster) {
  StartSession("a");
  const auto actors = foundation::AppData::Instance()->Actors();
  EXPECT_EQ(actors, (std::vector<std::string>{"Nuvo", "Tavi"})) << "the first chapter's two";
  foundation::AppData::Instance()->SetVideoAdFieldItems("boost_MoveUp3");
  screens->autoAnswers["watch_ad_field"] = 1;
  PressMenu(field::MenuButtons::PuzzleButton);
  auto* select = WaitShown<ui::PuzzleSelectDialog>();
  ASSERT_NE(select, nullptr);
  Handle<ui::PuzzleSelectDialog> held = select;
  ASSERT_TRUE(held->m_videoAdButton->gameObject()->activeInHierarchy());
  Press(held->m_videoAdButton.Get());
  ASSERT_TRUE(StepUntil([&] { return foundation::AppData::Instance()->videoAdFieldItemsFixed() == "boost_MoveUp3"; }))
      << fmt::format("dialogs: {}", fmt::join(screens->opened, ", "));
  const auto events = AnalyticsLines();
  EXPECT_TRUE(Contains(events, R"("event":"ad_start")")) << fmt::format("{}", fmt::join(events, "\n"));
  EXPECT_TRUE(Contains(events, R"("event":"ad_complete")"));
  EXPECT_TRUE(Contains(events, R"("ad_id":"puzzleStart")"));

  ASSERT_TRUE(held);
  Press(held->m_playButton.Get());
  ASSERT_TRUE(StepUntil([&] {
    auto* m = boot::SceneTransitionManager::TryInstance();
    return m && m->CurrentStageName() == "Puzzle";
  }));
  EXPECT_TRUE(!Menu() || !Menu()->GetActive()) << "the menu bar went with the field";
}

// The settings' account link opens the server's link page in the device's browser tab through the game's
// in-app browser bridge, and reports the link the player made there.
TEST_F(MenusEndToEndTest, TheAccountLinkOpensTheServersPageThroughTheBrowserBridge) {
  StartSession("a");
  screens->autoPilot = false;
  auto browser = std::make_shared<LocalSocialLogin>();
  game->SetService<ISocialLogin>(browser);
  PressMenu(field::MenuButtons::SettingButton);
  auto* settings = WaitShown<ui::SettingMainDialog>();
  ASSERT_NE(settings, nullptr);
  Handle<ui::SettingMainDialog> heldSettings = settings;
  Press(settings->m_buttons[ui::SettingMainDialog::BackUpButton]->gameObject()->GetComponent<Button>());
  ui::GenericDialog* select = nullptr;
  ASSERT_TRUE(StepUntil([&] { return (select = Selecting("backup_select")) != nullptr; }))
      << fmt::format("dialogs: {}", fmt::join(screens->opened, ", "));
  Handle<ui::GenericDialog> heldSelect = select;

  // At the provider's page the player links this account to "line" 42; the settings then ask the server.
  auto* nm = net::NetManager::Instance();
  api::AccountPropsRequest link;
  *link.mutable_head() = nm->CreateCommonHeader();
  link.set_prop_type(api::PROPTYPE_PROVIDER);
  link.set_prop_value(R"({"provider": "line", "id": 42})");
  auto linked = nm->AccountPropsUpdate(link);
  Await(linked);
  heldSelect->m_buttons[0]->gameObject()->GetComponent<Toggle>()->SetIsOn(true);  // LINE
  Answer("backup_comp", 0);
  ASSERT_EQ(browser->opened.size(), 1u);
  EXPECT_NE(browser->opened[0].url.find("/auth/?token="), std::string::npos);
  EXPECT_NE(browser->opened[0].url.find("127.0.0.1"), std::string::npos);
  EXPECT_EQ(browser->opened[0].browserName, "_iWebBrowser");
  EXPECT_TRUE(pages->requests.empty()) << "not in the game's web view";

  ASSERT_TRUE(StepUntil([&] { return heldSelect && heldSelect->IsSelecting(); }));
  Press(heldSelect->m_closeButton.Get());
  ASSERT_TRUE(WaitGone(heldSelect));
  Press(heldSettings->m_closeButton.Get());
  ASSERT_TRUE(WaitGone(heldSettings));
}

// Two messages of one category open at once: each has its own dialog with its own text, and a press in
// one answers only that one.
TEST_F(MenusEndToEndTest, TwoMessagesOpenAtOnceAreEachAnsweredOnlyByTheirOwnButtons) {
  StartSession("a");
  screens->autoPilot = false;
  auto first = screens->OpenTask("download_check", {"1 MB"});
  auto second = screens->OpenTask("new_savedata_found", {});
  ASSERT_TRUE(StepUntil([&] { return Selecting("download_check") && Selecting("new_savedata_found"); }));
  EXPECT_NE(Selecting("download_check"), Selecting("new_savedata_found"));
  Answer("new_savedata_found", 1);
  ASSERT_TRUE(StepUntil([&] { return second.IsCompleted(); }));
  EXPECT_EQ(second.GetResult(), 1);
  EXPECT_FALSE(first.IsCompleted()) << "the other message is still waiting";
  ASSERT_NE(Selecting("download_check"), nullptr);
  Answer("download_check", 0);
  ASSERT_TRUE(StepUntil([&] { return first.IsCompleted(); }));
  EXPECT_EQ(first.GetResult(), 0);
  EXPECT_TRUE(StepUntil([&] { return game->FindObjectsOfType<ui::GenericDialog>().empty(); }))
      << "each dialog goes when its message is answered";
}

// A run tells the analytics of its start once, with the player's id; the developer canvas's date-time
// picker lists the notifications due by the chosen time, and hiding the DEBUG button leaves the rest of
// the developer canvas shown.
TEST_F(MenusEndToEndTest, OneGameStartAndTheDeveloperCanvasesPickerAndDebugButton) {
  devTools = true;
  StartSession("a");
  int starts = 0;
  for (const auto& line : AnalyticsLines())
    if (line.find(R"("event":"game_start")") != std::string::npos) {
      ++starts;
      EXPECT_NE(line.find(net::NetManager::PublicId()), std::string::npos) << line;
    }
  EXPECT_EQ(starts, 1);

  auto* debug = game->Find("DEBUG");
  ASSERT_NE(debug, nullptr);
  Press(debug->GetComponent<Button>());
  ASSERT_TRUE(StepUntil([] { return services::DebugButton::TryInstance() && services::DebugButton::TryInstance()->isOpen; }));
  foundation::DateTimePicker* picker = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    picker = game->FindObjectOfType<foundation::DateTimePicker>();
    return picker && picker->gameObject()->activeInHierarchy();
  }));
  picker->Entry(foundation::DateTimePicker::ItemKind::Year)->SetValue(2099);
  Press(picker->m_submitButton.Get());
  ASSERT_TRUE(StepUntil([] {
    for (const auto& l : Log::RecentLines())
      if (l.text.find("notifications due by 2099-") != std::string::npos) return true;
    return false;
  })) << "the picked time listed no notifications";

  // The operator panel's "hide the DEBUG button" takes the button's canvas away, not the developer canvas.
  Button* hide = nullptr;
  for (auto* entry : game->FindObjectsOfType<ui::UIOperatorEntry>())
    if (entry->Title() == "DEBUG ボタンを非表示") hide = entry->gameObject()->GetComponentInChildren<Button>();
  ASSERT_NE(hide, nullptr);
  Press(hide);
  auto* buttonCanvas = game->Find("DebugButtonCanvas");
  auto* devCanvas = game->Find("DevCanvas");
  ASSERT_TRUE(buttonCanvas && devCanvas);
  EXPECT_FALSE(buttonCanvas->GetComponent<Canvas>()->enabled());
  EXPECT_TRUE(devCanvas->GetComponent<Canvas>()->enabled()) << "the frame rate and the memory stay";
  EXPECT_TRUE(devCanvas->activeInHierarchy());
}

// The auto-skip dialog's fourth box is a time of its own (it meant "never" while the game parameters had
// three times for four boxes).
TEST_F(MenusEndToEndTest, TheFourthAutoSkipBoxChoosesATimeOfItsOwn) {
  StartSession("a");
  screens->autoPilot = false;
  PressMenu(field::MenuButtons::SettingButton);
  auto* settings = WaitShown<ui::SettingMainDialog>();
  ASSERT_NE(settings, nullptr);
  Handle<ui::SettingMainDialog> heldSettings = settings;
  Press(settings->m_buttons[ui::SettingMainDialog::AutoSkipButton]->gameObject()->GetComponent<Button>());
  ui::GenericDialog* dialog = nullptr;
  ASSERT_TRUE(StepUntil([&] { return (dialog = Selecting("autoskip_dialog")) != nullptr; }))
      << fmt::format("dialogs: {}", fmt::join(screens->opened, ", "));
  Handle<ui::GenericDialog> held = dialog;
  held->m_buttons[3]->gameObject()->GetComponent<Toggle>()->SetIsOn(true);
  ASSERT_TRUE(StepUntil([&] { return foundation::AppData::Instance()->AutoSkip() == 3; }));
  EXPECT_FLOAT_EQ(foundation::AppData::Instance()->AutoSkipTime(), 5.0f);
  ASSERT_TRUE(StepUntil([&] { return held && held->IsSelecting(); }));
  Press(held->m_closeButton.Get());
  ASSERT_TRUE(WaitGone(held));
  Press(heldSettings->m_closeButton.Get());
  ASSERT_TRUE(WaitGone(heldSettings));
}

}  // namespace
