// The online checks through the dialog framework's host: a failed check opens the message of the master
// data's message table in a generic dialog, and the player's answer ends the check.
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "net/NetUtil.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "ui/dialogs/OnlineCheckHost.h"

namespace {

using namespace engine;

constexpr const char* kAlways = R"("StartDate":"2000-01-01T00:00:00Z","EndDate":"2100-01-01T00:00:00Z")";

void AddMessage(const std::string& key, const std::string& line, const std::string& button) {
  net::MstManager::SetMstPackage<net::MstMessagePackage>();
  auto* table = net::MstManager::Instance().GetMstPackage<net::MstMessagePackage>();
  table->Add(key, R"({"id":")" + key + R"(","key":")" + key + R"(","category":"Ok","message":[")" + line +
                      R"("],"button":[")" + button + R"("],"closeButton":false,)" + kAlways + "}");
}

ui::GenericDialog* ShownDialog() {
  for (auto* d : Engine::Current().FindObjectsOfType<ui::GenericDialog>())
    if (d->gameObject()->activeInHierarchy()) return d;
  return nullptr;
}

TEST(OnlineCheckHost, AFailedConfirmationShowsTheOfflineMessageOnceAndSwitchesToOfflineMode) {
  uitest::DialogScene s;
  AddMessage("net_OfflineMode_NetworkError", "Playing offline. ({0})", "OK");
  ui::OnlineCheckHost::RegisterService();
  auto& checks = net::NetUtil::Instance();

  auto first = checks.ConfirmOnline(false);  // no network manager runs: the check fails
  s.Seconds(0.7);
  ui::GenericDialog* dialog = ShownDialog();
  ASSERT_NE(dialog, nullptr) << "no dialog was shown";
  std::string shown = dialog->m_texts[0]->gameObject()->GetComponent<Text>()->text();
  std::erase(shown, '\n');  // laid out in lines by the slot's text processor
  EXPECT_NE(shown.find("Playing offline. ("), std::string::npos) << shown;
  // The failure's own English ("network manager is not running") goes to the log; the player reads why.
  EXPECT_NE(shown.find("(オフラインです)"), std::string::npos) << shown;
  EXPECT_FALSE(first.IsCompleted());
  dialog->m_buttons[0]->gameObject()->GetComponent<Button>()->Press();
  ASSERT_TRUE(s.Finish(first));
  EXPECT_FALSE(first.GetResult());
  EXPECT_TRUE(checks.IsOfflineMode);

  auto second = checks.ConfirmOnline(false);
  ASSERT_TRUE(s.Finish(second, 120));
  EXPECT_FALSE(second.GetResult());
  EXPECT_EQ(ShownDialog(), nullptr) << "the offline message is shown once";
}

TEST(OnlineCheckHost, AMessageTheTableLacksShowsItsKey) {
  uitest::DialogScene s;
  auto* host = ui::OnlineCheckHost::RegisterService();
  auto shown = host->ShowMessage("net_offLine01", {});
  s.Seconds(0.7);
  ui::GenericDialog* dialog = ShownDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->m_texts[0]->gameObject()->GetComponent<Text>()->text(), "net_offLine01");
  dialog->m_buttons[0]->gameObject()->GetComponent<Button>()->Press();
  ASSERT_TRUE(s.Finish(shown));
  EXPECT_EQ(shown.GetResult(), 0);
}

TEST(OnlineCheckHost, DownloadSizeTexts) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {80, "80バイト"},
      {2355, "約2.3キロバイト"},
      {524288, "約.5メガバイト"},
      {12 * 1024 * 1024 + 300000, "約12メガバイト"},
      {2000LL * 1024 * 1024, "約2,000メガバイト"},
  };
  for (auto [bytes, text] : cases) EXPECT_EQ(ui::OnlineCheckHost::DownloadSizeText(bytes), text) << bytes;
}

}  // namespace
