#include "ServerFixture.h"

#include "server/ErrorCodes.h"

namespace server::test {
namespace {

using PresentTest = ServerFixture;

std::vector<int> Ids(const api::PresentListResponse& r) {
  std::vector<int> ids;
  for (const auto& p : r.list()) ids.push_back(p.present_id());
  return ids;
}

TEST_F(PresentTest, ListAndOpenMovePresentsToTheOpenedList) {
  std::string token = Login("device-A");
  int first = std::stoi(Debug(token, "present Heart_Plus1 2 Two hearts"));
  int second = std::stoi(Debug(token, "present Bomb 1 A bomb"));

  api::PresentListRequest box;
  auto waiting = Post<api::PresentListResponse>("/present/list", box, token);
  ASSERT_EQ(Ids(waiting), (std::vector{first, second}));
  const auto& p = waiting.list(0);
  EXPECT_EQ(p.title(), "Two hearts");
  EXPECT_EQ(p.itemdata().master_id(), "Heart_Plus1");
  EXPECT_EQ(p.itemdata().num(), 2);
  EXPECT_EQ(p.itemdata().type(), api::ItemData::ITEM);
  EXPECT_TRUE(p.has_create_time() && p.has_expire_time());

  api::UserHomeRequest home;
  EXPECT_EQ(Post<api::UserHomeResponse>("/user/home", home, token).presentbox_num(), 2);

  // Opening twice opens once; unknown ids are passed over.
  api::PresentOpenRequest open;
  open.add_present_id_list(first);
  open.add_present_id_list(first);
  open.add_present_id_list(424242);
  auto opened = Post<api::PresentListResponse>("/present/open", open, token);
  ASSERT_EQ(Ids(opened), std::vector{first});
  EXPECT_EQ(opened.list(0).present_type(), api::PRESENT_OPENED);

  // The client's own way: the save-data upload names the opened present.
  api::UserUpdateRequest up;
  auto* prop = up.add_property_list();
  prop->set_key("ServerData.Present." + std::to_string(second));
  prop->set_value("opened");
  Post<api::UserInfoResponse>("/user/update", up, token);

  EXPECT_TRUE(Ids(Post<api::PresentListResponse>("/present/list", box, token)).empty());
  box.set_type(api::PRESENT_OPENED);
  EXPECT_EQ(Ids(Post<api::PresentListResponse>("/present/list", box, token)), (std::vector{first, second}));
  EXPECT_EQ(Post<api::UserHomeResponse>("/user/home", home, token).presentbox_num(), 0);

  box.set_type(static_cast<api::PresentType>(9));
  EXPECT_EQ(Post<api::PresentListResponse>("/present/list", box, token).head().code(), kInvalidArgument);
}

TEST_F(PresentTest, OneLoginBonusPerDayAndWaitingPresentsExpire) {
  std::string token = Login("device-A");
  api::UserHomeRequest home;
  auto day1 = Post<api::UserHomeResponse>("/user/home", home, token);
  EXPECT_EQ(day1.loginbonus_num(), 1);
  ASSERT_EQ(day1.loginbonus_list_size(), 1);
  EXPECT_EQ(day1.loginbonus_list(0).present_type(), api::LOGINBONUS);
  EXPECT_EQ(day1.loginbonus_list(0).itemdata().master_id(), "Heart_Plus1");
  // The same day again: no second bonus.
  EXPECT_EQ(Post<api::UserHomeResponse>("/user/home", home, token).loginbonus_num(), 1);

  api::PresentListRequest bonus;
  bonus.set_type(api::LOGINBONUS);
  EXPECT_EQ(Post<api::PresentListResponse>("/present/list", bonus, token).list_size(), 1);
  api::UserUpdateRequest up;
  auto* prop = up.add_property_list();
  prop->set_key("ServerData.Present." + std::to_string(day1.loginbonus_list(0).present_id()));
  prop->set_value("opened");
  Post<api::UserInfoResponse>("/user/update", up, token);

  Debug(token, "present Heart_Plus1 1 expiring");
  AdvanceDays(1);
  auto day2 = Post<api::UserHomeResponse>("/user/home", home, token);
  EXPECT_EQ(day2.loginbonus_num(), 2);
  EXPECT_EQ(day2.loginbonus_list_size(), 1);
  EXPECT_EQ(day2.presentbox_num(), 1);

  AdvanceDays(m_settings.presentLifetimeDays);
  api::PresentListRequest box;
  EXPECT_EQ(Post<api::PresentListResponse>("/present/list", box, token).list_size(), 0);
}

}  // namespace
}  // namespace server::test
