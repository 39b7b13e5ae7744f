// The settings menu through its real template: the switches, the automatic skip's masks, the account
// link's check boxes, the contact mail, the other pages; the provider masks; the web view dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ShopTestSupport.h"
#include "engine/services/SocialLogin.h"
#include "services/dev/WebBrowser.h"
#include "engine/services/WebView.h"
#include "engine/services/WebViewObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/settings/SNSProviderUtil.h"
#include "ui/settings/SettingDialogs.h"
#include "ui/settings/SettingMainDialog.h"
#include "ui/settings/SettingTemplates.h"
#include "ui/settings/WebViewDialog.h"
#include "ui/stages/BootScreens.h"

namespace {

using namespace engine;
using Provider = net::NetManager::SNSProvider;
using ui::SettingMainDialog;
using ui::SNSProviderUtil;

// Each provider has one bit, and only a mask equal to exactly one known bit gives a provider. 3
// holds two bits, 16 belongs to none, and -8 is refused although its two's complement form has bit
// 8 set.
TEST(SNSProviderUtilTest, MasksAndProviders) {
  const std::pair<int, Provider> masks[] = {{1, Provider::LINE}, {2, Provider::FACEBOOK}, {4, Provider::TWITTER},
                                            {8, Provider::GOOGLE}, {0, Provider::NONE},  {3, Provider::NONE},
                                            {16, Provider::NONE},  {-8, Provider::NONE}};
  for (auto [mask, provider] : masks) EXPECT_EQ(SNSProviderUtil::ToggleToProvider(mask), provider) << mask;
  // APPLE has no check box, so it maps to 0 just as NONE does and cannot be turned back. That is
  // why the round trip below covers only the other four.
  EXPECT_EQ(SNSProviderUtil::ProviderToToggle(Provider::APPLE), 0);
  EXPECT_EQ(SNSProviderUtil::ProviderToToggle(Provider::NONE), 0);
  for (auto p : {Provider::LINE, Provider::FACEBOOK, Provider::TWITTER, Provider::GOOGLE})
    EXPECT_EQ(SNSProviderUtil::ToggleToProvider(SNSProviderUtil::ProviderToToggle(p)), p);
}

TEST(ContactMailTest, SubjectAndBodyAreEscapedAsUriComponents) {
  const std::string mail = SettingMainDialog::ContactMail("mailto:help@example.org", "A&B", "x86_64", "Linux 6", "P-42");
  const std::string head = "mailto:help@example.org?subject=";
  // rfind with position 0 can match only at the start, so this is a prefix check.
  ASSERT_EQ(mail.rfind(head, 0), 0u);
  const auto body = mail.find("&body=");
  ASSERT_NE(body, std::string::npos);
  // "「A&B」…": the ampersand of the name is escaped, so it cannot end the subject.
  EXPECT_EQ(mail.substr(head.size(), 15), "%E3%80%8CA%26B%");
  // 6 is the length of "&body=", so b holds the escaped body alone.
  const std::string b = mail.substr(body + 6);
  EXPECT_EQ(b.rfind("%0A", 0), 0u);  // the first line is empty
  // Line breaks, colons and the padding spaces all have to be escaped: "OS    :" becomes
  // OS%20%20%20%20%3A.
  EXPECT_NE(b.find("Device%3Ax86_64%0AOS%20%20%20%20%3ALinux%206%0AUserID%3AP-42%0A"), std::string::npos);
  // A raw & or = would be read as part of the address's own query and could cut the body short.
  EXPECT_EQ(b.find_first_of(" &=?\n/"), std::string::npos);
}

// Templates, services, the backup setting and the page list are in place before Open loads the
// menu. Tests that need another service or setting replace it before the step that reads it.
class SettingsTest : public ::testing::Test, public uitest::ShopScene {
 protected:
  void SetUp() override {
    ui::RegisterSettingTemplates();
    engine.SetService<ui::IShopNet>(net);
    engine.SetService<IWebView>(web);
    services::InstallWebBrowserBridge();
    Table<net::MstSettingsPackage>({{"BackUpEnable", Setting("BackUpEnable", "true", "backup_closed")}});
    // Pages are looked up by the first value and titled with the second, so "Healeh" is a key that
    // must match exactly. The list has no Help entry, which the contact test relies on.
    params.WebViewURLs = {{"Contact", "Contact", "mailto:help@example.org", false},
                          {"Credit", "Credits", "https://127.0.0.1/credit", false},
                          {"Healeh", "Health", "https://127.0.0.1/health", false}};
  }
  // Returns while the menu is still open. The task completes only after the close button is
  // pressed, so each test hands it to Close at the end.
  Task<void> Open() {
    Task<SettingMainDialog*> load = ui::DialogTemplates::LoadTemplate<SettingMainDialog>("SettingDialog", canvas->transform());
    engine.StepUntil([&] { return load.IsCompleted(); }, 10);
    dialog = load.GetResult();
    Task<void> open = dialog->OpenTask();
    engine.StepUntil([&] { return dialog->InOut()->isIn(); }, 120);
    Seconds(0.8);
    return open;
  }
  void Click(int index) {
    dialog->m_buttons[index]->gameObject()->GetComponent<Button>()->Press();
    Frames(3);
  }
  Toggle* Switch(int index) { return dialog->GetToggle(index); }
  // Takes the task by reference because the caller still owns it. A failed ASSERT leaves only this
  // helper, not the test that called it.
  void Close(Task<void>& open) {
    Seconds(0.8);
    dialog->m_closeButton->Press();
    ASSERT_TRUE(Finish(open));
  }

  std::shared_ptr<uitest::StoreShopNet> net = std::make_shared<uitest::StoreShopNet>(nullptr);
  std::shared_ptr<RecordingWebView> web = std::make_shared<RecordingWebView>();
  SettingMainDialog* dialog = nullptr;
};

TEST_F(SettingsTest, TheSwitchesShowTheRecordAndTakeEffectAtOnce) {
  auto open = Open();
  EXPECT_FALSE(Switch(SettingMainDialog::NotificationButton)->isOn());  // on means notifications off
  for (int i : {SettingMainDialog::BgmButton, SettingMainDialog::SeButton, SettingMainDialog::VoiceButton})
    EXPECT_TRUE(Switch(i)->isOn());
  // Drops whatever was played while the menu opened, so the next comparison sees the switch alone.
  sound->played.clear();
  Switch(SettingMainDialog::BgmButton)->SetIsOn(false);
  Frames(3);
  // The order counts: the switch's own sound comes first, then the music volume goes to 0.
  EXPECT_EQ(sound->played, (std::vector<std::string>{"maru", "volume 0 off"}));
  EXPECT_FALSE(app->IsBgmVolumeEnable());
  Switch(SettingMainDialog::VoiceButton)->SetIsOn(false);
  Frames(3);
  EXPECT_FALSE(app->IsMimletSeVolumeEnable());
  // Voice and sound effects are separate records; switching one off must leave the other on.
  EXPECT_TRUE(app->IsSeVolumeEnable());
  Close(open);
}

// Stands in for the push service. It waits a frame before it acts, so the dialog has to await a
// task that is really pending, and it throws before touching subscribed, so a failed call leaves
// the subscription as it was.
struct FailingSwitch : ui::INotificationSwitch {
  bool subscribed = true;
  bool fail = false;
  bool IsSubscribe() const override { return subscribed; }
  Task<void> OnToggleSubscribeTask(bool enable) override {
    co_await NextFrame();
    if (fail) throw std::runtime_error("push service unreachable");
    subscribed = enable;
  }
  void SetEnableNotifications(bool) override {}
};

TEST_F(SettingsTest, TheNotificationSwitchFollowsThePushServiceOrGoesBack) {
  auto push = std::make_shared<FailingSwitch>();
  engine.SetService<ui::INotificationSwitch>(push);
  auto open = Open();
  // Already unsubscribed: the record follows, no message.
  push->subscribed = false;
  // On means notifications off. The service already reports no subscription, so only the app's
  // record has to change.
  Switch(SettingMainDialog::NotificationButton)->SetIsOn(true);
  Frames(5);
  EXPECT_FALSE(app->IsNotificationsEnable());
  EXPECT_TRUE(screens->shown.empty());
  // Turning them on again fails: the message, the toggle back, the record unchanged.
  push->fail = true;
  Switch(SettingMainDialog::NotificationButton)->SetIsOn(false);
  // Five frames cover the one the stub waits, the exception and the dialog's way back to the old
  // state.
  Frames(5);
  ASSERT_EQ(screens->keys(), std::vector<std::string>{"net_err_xxxx"});
  EXPECT_EQ(screens->shown[0].values, std::vector<std::string>{"データを読み込めません"});  // the English is logged
  EXPECT_TRUE(Switch(SettingMainDialog::NotificationButton)->isOn());
  // After a failure the switch must accept input again, or the player could not retry.
  EXPECT_TRUE(Switch(SettingMainDialog::NotificationButton)->interactable());
  EXPECT_FALSE(app->IsNotificationsEnable());
  Close(open);
}

TEST_F(SettingsTest, TheAutoSkipDialogStoresTheHighestBoxOfEachChange) {
  app->SetAutoSkip(2);
  // Each round is an answer and the mask of ticked boxes. Mask 2 stores 1, mask 6 stores 2, the
  // empty mask stores 0, and the answer -1 closes the dialog.
  screens->toggleRounds = {{0, 2}, {0, 6}, {1, 0}, {-1, 0}};
  auto open = Open();
  Click(SettingMainDialog::AutoSkipButton);
  engine.StepUntil([&] { return screens->toggleRounds.empty(); }, 60);
  Frames(3);
  // The stored value 2 is shown as box bit 1 << 2 = 4.
  ASSERT_EQ(screens->toggleFirstValues, std::vector<int>{4});
  EXPECT_EQ(app->AutoSkip(), 0);  // the last change cleared every box
  Close(open);
}

TEST_F(SettingsTest, AutoSkipMasksTable) {
  struct Case {
    int mask;
    int stored;
  };
  auto open = Open();
  // The stored value is the index of the highest set bit: 6 is binary 110, so bit 2 wins over bit
  // 1. Masks 1 and 0 both store 0, so an empty mask and the lowest box cannot be told apart
  // afterwards.
  for (auto c : {Case{2, 1}, Case{6, 2}, Case{0, 0}, Case{8, 3}, Case{1, 0}}) {
    uitest::ScriptedScreens::Dialog d;
    Task<bool> t = dialog->autoSkipTask(d, 0, c.mask);
    ASSERT_TRUE(Finish(t));
    EXPECT_FALSE(t.GetResult()) << "the dialog stays open";
    EXPECT_EQ(app->AutoSkip(), c.stored) << c.mask;
  }
  uitest::ScriptedScreens::Dialog d;
  // The task's result tells whether to close: -1 gives true, while the box changes above give
  // false.
  Task<bool> closed = dialog->autoSkipTask(d, -1, 4);
  ASSERT_TRUE(Finish(closed));
  EXPECT_TRUE(closed.GetResult());
  Close(open);
}

TEST_F(SettingsTest, LinkingAProviderOpensItsPageAndReportsTheNewLink) {
  // The cast holds only while the local login is the installed one. It records the pages it is
  // asked to open, and this test does not clear that record before counting.
  auto& login = static_cast<LocalSocialLogin&>(SocialLogin());
  net->provider = {Provider::NONE, std::nullopt};
  // No link exists at first and a Google one appears later. That change is what the dialog reports
  // with backup_comp.
  net->providers = {{Provider::NONE, std::nullopt}, {Provider::GOOGLE, std::string("g-1")}};
  // 8 is Google's bit in the provider masks; the second round closes the dialog.
  screens->toggleRounds = {{0, 8}, {-1, -1}};
  auto open = Open();
  Click(SettingMainDialog::BackUpButton);
  engine.StepUntil([&] { return screens->toggleRounds.empty(); }, 300);
  Frames(5);
  ASSERT_EQ(login.opened.size(), 1u);
  EXPECT_EQ(login.opened[0].url, net->GetAddAuthUrl(Provider::GOOGLE));
  EXPECT_EQ(login.opened[0].browserName, "_iWebBrowser");
  EXPECT_EQ(screens->keys(), (std::vector<std::string>{"backup_select", "backup_comp"}));
  EXPECT_EQ(screens->toggleFirstValues, std::vector<int>{0});
  // The boxes started at 0 and must end on the new link's bit without being opened again.
  EXPECT_EQ(screens->lastDialog.mask, 8);
  Close(open);
}

TEST_F(SettingsTest, AnotherProviderAsksFirstAndClosingTheQuestionKeepsTheLink) {
  auto& login = static_cast<LocalSocialLogin&>(SocialLogin());
  net->provider = {Provider::LINE, std::string("l-1")};
  // LINE is linked, bit 1, and the player ticks bit 2, Facebook. Since another provider is already
  // linked, backup_other is asked before a login page may open.
  screens->toggleRounds = {{0, 2}, {-1, -1}};
  // -1 closes the question without a choice, which must count as a refusal.
  screens->answers["backup_other"] = {-1};
  auto open = Open();
  Click(SettingMainDialog::BackUpButton);
  engine.StepUntil([&] { return screens->toggleRounds.empty(); }, 300);
  Frames(5);
  EXPECT_TRUE(login.opened.empty());
  EXPECT_EQ(screens->toggleFirstValues, std::vector<int>{1});
  EXPECT_EQ(screens->keys(), (std::vector<std::string>{"backup_select", "backup_other"}));
  EXPECT_EQ(screens->lastDialog.mask, 1);  // the boxes show LINE again
  Close(open);
}

TEST_F(SettingsTest, ADisabledBackupShowsOnlyItsMessage) {
  // A missing row counts as disabled, the same as a row that says false.
  Table<net::MstSettingsPackage>({});
  auto open = Open();
  Click(SettingMainDialog::BackUpButton);
  Frames(5);
  EXPECT_EQ(screens->keys(), std::vector<std::string>{""});  // no row: no message key to show
  // The table is replaced while the menu is open, so the next click must read the setting afresh.
  Table<net::MstSettingsPackage>({{"BackUpEnable", Setting("BackUpEnable", "false", "backup_closed")}});
  Seconds(0.8);
  Click(SettingMainDialog::BackUpButton);
  Frames(5);
  EXPECT_EQ(screens->keys().back(), "backup_closed");
  Close(open);
}

TEST_F(SettingsTest, TheContactOpensAPreparedMailAndAFailingPageLeavesTheMenuUsable) {
  auto open = Open();
  Click(SettingMainDialog::ContactButton);
  // Asserted before the list is indexed, because an ASSERT ends the test where an EXPECT would go
  // on.
  ASSERT_EQ(web->mails.size(), 1u);
  EXPECT_EQ(web->mails[0].rfind("mailto:help@example.org?subject=", 0), 0u);
  // No "Help" page among the game parameters: logged, and the menu still answers.
  Seconds(0.8);
  Click(SettingMainDialog::HelpButton);
  Frames(5);
  EXPECT_FALSE(open.IsCompleted());
  Close(open);
}

TEST_F(SettingsTest, TheOtherPagesOpenInTheWebViewAndTheListStays) {
  auto open = Open();
  Click(SettingMainDialog::OtherButton);
  ui::SettingOtherDialog* other = nullptr;
  // The lambda writes the found dialog to the outer pointer, so other is set as soon as the wait
  // succeeds.
  engine.StepUntil([&] {
    other = engine.FindObjectOfType<ui::SettingOtherDialog>();
    return other && other->InOut()->isIn();
  }, 120);
  ASSERT_NE(other, nullptr);
  Seconds(0.8);
  other->m_buttons[5]->Press();  // "Healeh"
  ui::WebViewDialog* page = nullptr;
  engine.StepUntil([&] {
    page = engine.FindObjectOfType<ui::WebViewDialog>();
    // The dialog can exist before its web view does; the request is checked only once both are
    // there.
    return page && page->m_webViewObject;
  }, 120);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(web->requests.size(), 1u);
  EXPECT_EQ(web->requests[0].url, "https://127.0.0.1/health");
  EXPECT_EQ(page->m_titleText->text(), "Health");
  Seconds(0.8);
  page->m_closeButton->Press();
  // The page must be gone before the list below it is used again.
  engine.StepUntil([&] { return !engine.FindObjectOfType<ui::WebViewDialog>(); }, 120);
  // A page without an entry is skipped.
  Seconds(0.8);
  other->m_buttons[1]->Press();
  // These frames give a wrongly opened page time to appear. The close button must then still work
  // on the list.
  Frames(10);
  Seconds(0.8);
  other->m_closeButton->Press();
  engine.StepUntil([&] { return !engine.FindObjectOfType<ui::SettingOtherDialog>(); }, 120);
  Close(open);
}

// Needs less than the menu's fixture: no settings table, page list or browser bridge, since these
// tests open the web view dialog directly.
class WebViewTest : public ::testing::Test, public uitest::ShopScene {
 protected:
  void SetUp() override {
    ui::RegisterSettingTemplates();
    engine.SetService<ui::IShopNet>(net);
    engine.SetService<IWebView>(web);
  }
  Task<void> Open(const std::string& url, const std::string& title) {
    Task<ui::WebViewDialog*> load = ui::DialogTemplates::LoadTemplate<ui::WebViewDialog>("WebViewDialog", canvas->transform());
    engine.StepUntil([&] { return load.IsCompleted(); }, 10);
    page = load.GetResult();
    Task<void> open = page->OpenTask(url, title);
    // A fixed number of frames is used and not a wait for the view, because an empty address never
    // gets one. Offline the dialog may already be closing, so page must not be used there after
    // the task ends.
    Frames(30);
    return open;
  }
  std::shared_ptr<uitest::StoreShopNet> net = std::make_shared<uitest::StoreShopNet>(nullptr);
  std::shared_ptr<RecordingWebView> web = std::make_shared<RecordingWebView>();
  ui::WebViewDialog* page = nullptr;
};

TEST_F(WebViewTest, AddressesAreRewrittenBeforeLoading) {
  const std::pair<const char*, const char*> cases[] = {
      {"pages/terms of use.html", "file://pages/terms%20of%20use.html"},
      {"/abs/a b", "file:///abs/a%20b"},
      {"https://127.0.0.1/a b", "https://127.0.0.1/a%20b"},
      {"http://127.0.0.1/x", "http://127.0.0.1/x"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(ui::WebViewDialog::LoadAddress(in), out) << in;
}

TEST_F(WebViewTest, PageMessagesOpenOnlyHttpsAddressesInTheSystemBrowser) {
  // A message is the word openurl followed directly by the address. Of the three messages only the
  // https one may lead to a request.
  ui::WebViewDialog::OnPageMessage("openurlhttps://127.0.0.1/news");
  ui::WebViewDialog::OnPageMessage("openurlhttp://127.0.0.1/plain");
  ui::WebViewDialog::OnPageMessage("close");
  ASSERT_EQ(web->requests.size(), 1u);
  EXPECT_EQ(web->requests[0].url, "https://127.0.0.1/news");
}

TEST_F(WebViewTest, ALocalPageIsShownOverTheAreaAndGoesBeforeTheExit) {
  // The space in the file name makes the loaded address depend on the escaping.
  const auto file = dir / "a page.html";
  std::ofstream(file) << "<html><body><h1>Terms &amp; rules</h1><p>Play fair.</p></body></html>";
  auto open = Open(file.string(), "Terms");
  EXPECT_EQ(page->m_titleText->text(), "Terms");
  ASSERT_TRUE(page->m_webViewObject);
  auto* view = page->m_webViewObject.Get();
  EXPECT_EQ(view->LoadedUrl(), "file://" + ui::WebViewDialog::LoadAddress(file.string()).substr(7));
  // The entity is decoded, and each block of the page gives its own line of text.
  EXPECT_EQ(view->PageText(), "Terms & rules\nPlay fair.");
  EXPECT_TRUE(view->IsVisible());
  // The area sits 20 px inside the frame's sides; the frame is centred on the 1280x720 canvas.
  EXPECT_EQ(view->MarginLeft(), (1280 - 1100) / 2 + 20);
  // A frame 640 high leaves (720 - 640) / 2 = 40 px above and below it. The bottom margin is 40 +
  // 20 = 60 and the top one 40 + 64 = 104, because the area starts 64 px below the frame's top
  // edge.
  EXPECT_EQ(view->MarginBottom(), (720 - 640) / 2 + 20);
  EXPECT_EQ(view->MarginTop(), (720 - 640) / 2 + 64);
  // A page message reaches the dialog's rule.
  view->PostMessageFromPage("openurlhttps://127.0.0.1/more");
  ASSERT_EQ(web->requests.size(), 1u);
  EXPECT_EQ(web->requests[0].url, "https://127.0.0.1/more");
  Seconds(0.8);
  page->m_closeButton->Press();
  // Just one frame, because after the whole transition the check could no longer tell which went
  // first.
  Frames(1);
  EXPECT_FALSE(page->m_webViewParent);  // destroyed before the out-transition
  ASSERT_TRUE(Finish(open));
}

TEST_F(WebViewTest, AnEmptyAddressOpensWithoutAViewAndAnEmptyTitleKeepsTheTemplates) {
  page = nullptr;
  auto open = Open("", "");
  EXPECT_FALSE(page->m_webViewParent);
  EXPECT_EQ(page->m_titleText->text(), "");
  Seconds(0.8);
  page->m_closeButton->Press();
  ASSERT_TRUE(Finish(open));
}

TEST_F(WebViewTest, TheTitlesTermsPageIsTheWebViewDialogAwaitedUntilClosed) {
  // Hides the fixture's scripted screens, so the real message dialogs open the page.
  ui::MessageDialogs screens(canvas->transform());
  const auto file = dir / "terms.html";
  std::ofstream(file) << "<html><body><p>Terms.</p></body></html>";
  Task<void> terms = screens.WebViewTask(file.string(), "Terms");
  engine.StepUntil([&] {
    page = engine.FindObjectOfType<ui::WebViewDialog>();
    return page && page->m_webViewObject;
  }, 120);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_titleText->text(), "Terms");
  EXPECT_EQ(page->m_webViewObject->PageText(), "Terms.");
  // The page is fully shown and the task still runs: only closing the dialog may complete it.
  EXPECT_FALSE(terms.IsCompleted());
  Seconds(0.8);
  page->m_closeButton->Press();
  ASSERT_TRUE(Finish(terms));
  EXPECT_EQ(engine.FindObjectOfType<ui::WebViewDialog>(), nullptr);
}

TEST_F(WebViewTest, OfflineAWebPageShowsNothingAndTheDialogIsReleased) {
  net->turnOnline = false;
  auto open = Open("https://127.0.0.1/terms", "Terms");
  // No button is pressed: offline, the open task has to complete on its own.
  ASSERT_TRUE(Finish(open));
  EXPECT_TRUE(web->requests.empty());
  EXPECT_EQ(engine.FindObjectOfType<ui::WebViewDialog>(), nullptr);
}

}  // namespace
