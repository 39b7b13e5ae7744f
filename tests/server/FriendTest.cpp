#include "ServerFixture.h"

#include "server/ErrorCodes.h"

namespace server::test {
namespace {

class FriendTest : public ServerFixture {
 protected:
  struct Player {
    std::string token;
    std::string publicId;
    std::int64_t userId = 0;
  };

  Player Make(const std::string& device) {
    Player p;
    api::AccountLoginResponse login;
    p.token = Login(device, &login);
    p.publicId = login.public_id();
    api::FriendSearchRequest search;
    search.set_public_id(p.publicId);
    auto found = Post<api::FriendSearchResponse>("/friend/search", search, p.token);
    EXPECT_EQ(found.list_size(), 1);
    if (found.list_size() == 1) {
      EXPECT_EQ(found.list(0).friend_status(), api::OWN);
      p.userId = found.list(0).user_id();
    }
    return p;
  }

  int Set(const Player& me, const Player& other, api::FriendStatus status) {
    api::FriendUpdateRequest req;
    req.set_friend_user_id(other.userId);
    req.set_status(status);
    return Post<api::DefaultResponse>("/friend/update", req, me.token).head().code();
  }

  std::vector<std::string> List(const Player& me, api::FriendStatus status) {
    api::FriendListRequest req;
    req.set_status(status);
    std::vector<std::string> ids;
    auto answer = Post<api::FriendListResponse>("/friend/list", req, me.token);
    for (const auto& a : answer.list()) {
      EXPECT_EQ(a.friend_status(), status);
      ids.push_back(a.public_id());
    }
    return ids;
  }

  api::FriendStatus SeenBy(const Player& me, const Player& other) {
    api::FriendSearchRequest req;
    req.set_public_id(other.publicId);
    auto found = Post<api::FriendSearchResponse>("/friend/search", req, me.token);
    return found.list_size() == 1 ? found.list(0).friend_status() : static_cast<api::FriendStatus>(-1);
  }
};

TEST_F(FriendTest, RequestAndAcceptMakeFriendsOnBothSides) {
  Player a = Make("device-A");
  Player b = Make("device-B");
  Post<api::UserInfoResponse>("/user/update", [] {
    api::UserUpdateRequest r;
    auto* p = r.add_property_list();
    p->set_key("ServerData.nickname");
    p->set_value("Bea");
    return r;
  }(), b.token);

  api::FriendSearchRequest search;
  search.set_public_id(b.publicId);
  auto found = Post<api::FriendSearchResponse>("/friend/search", search, a.token);
  ASSERT_EQ(found.list_size(), 1);
  EXPECT_EQ(found.list(0).player_name(), "Bea");
  EXPECT_EQ(found.list(0).friend_status(), api::NONE);

  EXPECT_EQ(Set(a, b, api::FRIEND), kInvalidArgument);  // nothing to accept yet
  EXPECT_EQ(Set(a, b, api::SEND_REQUEST), 0);
  EXPECT_EQ(List(a, api::SEND_REQUEST), std::vector{b.publicId});
  EXPECT_EQ(List(b, api::RECV_REQUEST), std::vector{a.publicId});

  api::UserHomeRequest home;
  auto bHome = Post<api::UserHomeResponse>("/user/home", home, b.token);
  EXPECT_TRUE(bHome.has_friend_recv_request_time());

  EXPECT_EQ(Set(b, a, api::FRIEND), 0);
  EXPECT_EQ(List(a, api::FRIEND), std::vector{b.publicId});
  EXPECT_EQ(List(b, api::FRIEND), std::vector{a.publicId});
  EXPECT_TRUE(List(b, api::RECV_REQUEST).empty());

  // A's word reaches B when A sends hearts, once.
  Post<api::UserInfoResponse>("/user/update", [] {
    api::UserUpdateRequest r;
    auto* p = r.add_property_list();
    p->set_key("ServerData.SendWord");
    p->set_value("hello");
    return r;
  }(), a.token);
  home.set_send_heart(true);
  EXPECT_TRUE(Post<api::UserHomeResponse>("/user/home", home, a.token).has_heart_send_time());
  home.set_send_heart(false);
  auto words = Post<api::UserHomeResponse>("/user/home", home, b.token);
  ASSERT_EQ(words.friend_word_list_size(), 1);
  EXPECT_EQ(words.friend_word_list(0), "hello");
  EXPECT_EQ(Post<api::UserHomeResponse>("/user/home", home, b.token).friend_word_list_size(), 0);
}

TEST_F(FriendTest, RelationChanges) {
  Player a = Make("device-A");
  Player b = Make("device-B");
  struct Step {
    const Player& actor;
    const Player& other;
    api::FriendStatus set;
    int code;
    api::FriendStatus aSeesB;
    int bSeesA;  // -1: B does not find A at all
  };
  const Step steps[] = {
      {a, b, api::SEND_REQUEST, 0, api::SEND_REQUEST, api::RECV_REQUEST},
      {b, a, api::SEND_REQUEST, 0, api::FRIEND, api::FRIEND},  // crossing requests are an acceptance
      {a, b, api::NONE, 0, api::NONE, api::NONE},              // unfriend ends it on both sides
      {a, b, api::BLOCKED, 0, api::BLOCKED, -1},               // B no longer finds A
      {b, a, api::SEND_REQUEST, 0, api::BLOCKED, -1},          // and B's request never reaches A
      {a, b, api::NONE, 0, api::NONE, api::NONE},              // unblocking drops the request A never saw
      {a, b, api::RECV_REQUEST, kInvalidArgument, api::NONE, api::NONE},
      {a, b, api::OWN, kInvalidArgument, api::NONE, api::NONE},
      {a, a, api::SEND_REQUEST, kInvalidArgument, api::NONE, api::NONE},
  };
  int i = 0;
  for (const auto& s : steps) {
    EXPECT_EQ(Set(s.actor, s.other, s.set), s.code) << "step " << i;
    EXPECT_EQ(SeenBy(a, b), s.aSeesB) << "step " << i;
    EXPECT_EQ(static_cast<int>(SeenBy(b, a)), s.bSeesA) << "step " << i;
    ++i;
  }
  Player ghost{a.token, "", 987654321};
  EXPECT_EQ(Set(a, ghost, api::SEND_REQUEST), kNotFound);
}

TEST_F(FriendTest, RandomSearchSkipsSelfAndKnownPlayers) {
  Player a = Make("device-A");
  Player b = Make("device-B");
  Player c = Make("device-C");
  EXPECT_EQ(Set(a, b, api::SEND_REQUEST), 0);
  api::FriendSearchRequest req;
  req.set_public_id("random");
  auto found = Post<api::FriendSearchResponse>("/friend/search", req, a.token);
  ASSERT_EQ(found.list_size(), 1);
  EXPECT_EQ(found.list(0).public_id(), c.publicId);
}

}  // namespace
}  // namespace server::test
