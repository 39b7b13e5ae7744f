/*
 * Checks what an account's save data keeps across /user/update and /user/info, driven through the
 * fixture's running server. A map goes up as key-value entries and comes back as a map, so whole
 * saves compare in one step whatever order the entries arrive in. The tests log in first, because
 * the token from Login decides whose data the later calls touch.
 */
#include "ServerFixture.h"

#include <map>

#include "server/ErrorCodes.h"

namespace server::test {
namespace {

using SaveDataTest = ServerFixture;
using Props = std::map<std::string, std::string>;

api::UserUpdateRequest UpdateOf(const Props& props) {
  api::UserUpdateRequest req;
  for (const auto& [k, v] : props) {
    auto* p = req.add_property_list();
    p->set_key(k);
    p->set_value(v);
  }
  return req;
}

// A key that came twice would keep its last value here, so comparing the maps says nothing about
// duplicates in the answer.
Props PropsOf(const api::UserInfoResponse& resp) {
  Props out;
  for (const auto& p : resp.property_list()) out[p.key()] = p.value();
  return out;
}

class SaveDataRoundTrip : public SaveDataTest {
 protected:
  // An empty `keys` sends no key list and gets the whole save back.
  Props Download(const std::string& token, std::vector<std::string> keys) {
    api::UserInfoRequest req;
    for (auto& k : keys) req.add_key_list(k);
    auto resp = Post<api::UserInfoResponse>("/user/info", req, token);
    EXPECT_EQ(resp.head().code(), 0);
    return PropsOf(resp);
  }
};

TEST_F(SaveDataRoundTrip, PropertiesComeBackAsStoredAndByTheRebuiltNames) {
  std::string token = Login("device-A");
  const Props upload{{"ServerData.Item.coin", "12"},
                     {"ServerData.Item.Heart_Plus1", "3"},
                     {"ServerData.Dictionary.apple", R"({"word":"apple","inputtime":5})"},
                     {"ServerData.nickname", "Mia"},
                     {"ServerData.PuzzleLevel", "7"},
                     {"PlayerData", R"({"you":"Mia","puzzleLevel":7})"},
                     {"PlayerInfo", R"({"SendWord":"hi"})"},
                     {"empty", ""}};
  EXPECT_EQ(Post<api::UserInfoResponse>("/user/update", UpdateOf(upload), token).head().code(), 0);

  EXPECT_EQ(Download(token, {}), upload);
  // A later upload replaces a value and keeps the rest.
  Post<api::UserInfoResponse>("/user/update", UpdateOf({{"ServerData.Item.coin", "20"}}), token);

  struct Case {
    std::vector<std::string> keys;
    Props expected;
  };
  // "Inventory" and "userdic2" were not uploaded under those names: they gather the
  // ServerData.Item. and ServerData.Dictionary. entries. The coin is 20 here because of the second
  // upload. A name that matches nothing gives no entry and still answers code 0.
  const Case cases[] = {
      {{"PlayerInfo"}, {{"PlayerInfo", R"({"SendWord":"hi"})"}}},
      {{"missing"}, {}},
      {{"Inventory"}, {{"ServerData.Item.coin", "20"}, {"ServerData.Item.Heart_Plus1", "3"}}},
      {{"userdic2", "empty"}, {{"ServerData.Dictionary.apple", R"({"word":"apple","inputtime":5})"}, {"empty", ""}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Download(token, c.keys), c.expected) << c.keys.front();

  // The login summary reads the level and the free coins.
  api::AccountLoginResponse login;
  // The second login of the same device reaches the same account, so the summary shows level 7 and
  // the replaced coin value 20.
  Login("device-A", &login);
  EXPECT_EQ(login.player_summary().puzzle_level(), 7);
  EXPECT_EQ(login.player_summary().coin_count(), 20);
}

TEST_F(SaveDataTest, ARefusedUploadStoresNothingOfIt) {
  std::string token = Login("device-A");
  Post<api::UserInfoResponse>("/user/update", UpdateOf({{"a", "1"}}), token);
  // The good change of "a" to 2 shares the upload with a bad entry. The map sends keys in byte
  // order, so "a" goes before "userdic2" but after "Inventory" and "ServerData.Purchase.1": an
  // entry already accepted must be dropped too.
  for (const Props& bad : {Props{{"a", "2"}, {"Inventory", "[]"}}, Props{{"a", "2"}, {"userdic2", "[]"}},
                           Props{{"a", "2"}, {"", "x"}}, Props{{"a", "2"}, {"ServerData.Purchase.1", "many"}}}) {
    EXPECT_EQ(Post<api::UserInfoResponse>("/user/update", UpdateOf(bad), token).head().code(), kInvalidArgument);
  }
  api::UserInfoRequest all;
  EXPECT_EQ(PropsOf(Post<api::UserInfoResponse>("/user/info", all, token)), (Props{{"a", "1"}}));
}

TEST_F(SaveDataTest, OneAccountNeverSeesOrChangesAnother) {
  std::string a = Login("device-A");
  std::string b = Login("device-B");
  Post<api::UserInfoResponse>("/user/update", UpdateOf({{"secret", "a's"}}), a);
  Post<api::UserInfoResponse>("/user/update", UpdateOf({{"secret", "b's"}}), b);

  api::UserInfoRequest req;
  req.add_key_list("secret");
  EXPECT_EQ(PropsOf(Post<api::UserInfoResponse>("/user/info", req, a)), (Props{{"secret", "a's"}}));
  EXPECT_EQ(PropsOf(Post<api::UserInfoResponse>("/user/info", req, b)), (Props{{"secret", "b's"}}));

  // B's present cannot be opened by A, neither directly nor through A's save data.
  std::string presentId = Debug(b, "present Heart_Plus1 1 gift");
  api::PresentOpenRequest open;
  open.add_present_id_list(std::stoi(presentId));
  // Post also expects HTTP 200 here, so a present of another account answers with an empty list
  // and not with an HTTP error.
  EXPECT_EQ(Post<api::PresentListResponse>("/present/open", open, a).list_size(), 0);
  Post<api::UserInfoResponse>("/user/update", UpdateOf({{"ServerData.Present." + presentId, "opened"}}), a);
  api::PresentListRequest list;
  // Asked with B's token: the present is still listed, so neither the open call nor the key that A
  // wrote has reached it.
  EXPECT_EQ(Post<api::PresentListResponse>("/present/list", list, b).list_size(), 1);
}

}  // namespace
}  // namespace server::test
