// Search, list and change of the friend relation. A relation is kept as two directed rows, one
// per side (A sent a request: A->B SEND_REQUEST and B->A RECV_REQUEST). A block is one row of the
// blocker's; the blocked player is not told and no longer finds the blocker.
#include "server/Service.h"
#include "server/Store.h"

namespace server {
namespace {

// An upsert keyed on (owner, other): a direction holds one status, so the new one replaces
// whatever was there. The time written here is what List sorts by.
void SetRow(Call& call, std::int64_t owner, std::int64_t other, int status) {
  Statement s(call.db,
              "INSERT INTO friends(owner, other, status, updated) VALUES(?,?,?,?) "
              "ON CONFLICT(owner, other) DO UPDATE SET status = excluded.status, updated = excluded.updated");
  s.Bind(1, owner).Bind(2, other).Bind(3, status).Bind(4, call.now);
  s.Run();
}

void DeleteRow(Call& call, std::int64_t owner, std::int64_t other) {
  Statement s(call.db, "DELETE FROM friends WHERE owner = ? AND other = ?");
  s.Bind(1, owner).Bind(2, other);
  s.Run();
}

// Counts FRIEND rows only, so open requests and blocks take up no place under the limit.
int FriendCount(Call& call, std::int64_t account) {
  Statement s(call.db, "SELECT COUNT(*) FROM friends WHERE owner = ? AND status = ?");
  s.Bind(1, account).Bind(2, api::FRIEND);
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

// Both counts are checked before the first write. With a limit of 50, a side at 49 passes and ends
// at 50, while a side at 50 stops the pair, whichever side it is.
void BecomeFriends(Call& call, std::int64_t me, std::int64_t other) {
  if (FriendCount(call, me) >= call.settings.friendLimit || FriendCount(call, other) >= call.settings.friendLimit)
    throw AppError(kFriendLimit, "friend limit reached");
  SetRow(call, me, other, api::FRIEND);
  SetRow(call, other, me, api::FRIEND);
}

void Search(Call& call, const api::FriendSearchRequest& req, api::FriendSearchResponse& resp) {
  std::int64_t me = call.accountId;
  if (req.public_id() == "random") {
    // Leaves out the caller, everyone the caller has a row about (friends, open requests, own
    // blocks) and everyone who blocked the caller.
    Statement s(call.db,
                "SELECT id FROM accounts WHERE id != ?1 "
                "AND id NOT IN (SELECT other FROM friends WHERE owner = ?1) "
                "AND id NOT IN (SELECT owner FROM friends WHERE other = ?1 AND status = ?2) "
                "ORDER BY random() LIMIT ?3");
    s.Bind(1, me).Bind(2, api::BLOCKED).Bind(3, call.settings.randomSearchCount);
    while (s.Step()) FillSupportAccount(call.db, me, s.Int(0), resp.add_list());
    return;
  }
  // An unknown id and a player who blocked the caller give the same empty list, so the answer does
  // not reveal the block.
  std::int64_t other = AccountByPublicId(call.db, req.public_id());
  if (other == 0 || FriendRelation(call.db, other, me) == api::BLOCKED) return;
  FillSupportAccount(call.db, me, other, resp.add_list());
}

void List(Call& call, const api::FriendListRequest& req, api::FriendListResponse& resp) {
  std::int64_t me = call.accountId;
  switch (req.status()) {
    case api::OWN:
      FillSupportAccount(call.db, me, me, resp.add_list());
      return;
    case api::FRIEND:
    case api::SEND_REQUEST:
    case api::RECV_REQUEST:
    case api::BLOCKED: {
      // Latest change first; the id breaks ties between rows written in the same second.
      Statement s(call.db, "SELECT other FROM friends WHERE owner = ? AND status = ? ORDER BY updated DESC, other");
      s.Bind(1, me).Bind(2, req.status());
      while (s.Step()) FillSupportAccount(call.db, me, s.Int(0), resp.add_list());
      return;
    }
    default:
      return;
  }
}

void Update(Call& call, const api::FriendUpdateRequest& req, api::DefaultResponse&) {
  std::int64_t me = call.accountId;
  std::int64_t other = req.friend_user_id();
  if (other == me) throw AppError(kInvalidArgument, "a player cannot befriend themselves");
  if (!AccountExists(call.db, other)) throw AppError(kNotFound, "no such user");
  // Both directions are read before any write, because the branches below decide on the relation
  // as it was.
  int mine = FriendRelation(call.db, me, other);
  int theirs = FriendRelation(call.db, other, me);
  switch (req.status()) {
    case api::SEND_REQUEST:
      // A repeated request changes nothing, so the row keeps its first time and its place in the
      // list.
      if (mine == api::FRIEND || mine == api::SEND_REQUEST) return;
      // Requests that cross: A asked B, so B holds RECV_REQUEST, and B asking A now completes the
      // friendship.
      if (mine == api::RECV_REQUEST) {
        BecomeFriends(call, me, other);
        return;
      }
      SetRow(call, me, other, api::SEND_REQUEST);
      // If the other side has blocked the caller, only the caller's row is written: the caller
      // sees a sent request and the block stays.
      if (theirs != api::BLOCKED) SetRow(call, other, me, api::RECV_REQUEST);
      return;
    case api::FRIEND:
      if (mine == api::FRIEND) return;
      if (mine != api::RECV_REQUEST) throw AppError(kInvalidArgument, "there is no request to accept");
      BecomeFriends(call, me, other);
      return;
    case api::NONE:
      // Withdrawing, refusing, unfriending and lifting one's own block all end here; a block set
      // by the other side stays.
      DeleteRow(call, me, other);
      if (theirs != api::BLOCKED) DeleteRow(call, other, me);
      return;
    case api::BLOCKED:
      SetRow(call, me, other, api::BLOCKED);
      if (theirs != api::BLOCKED) DeleteRow(call, other, me);
      return;
    default:
      throw AppError(kInvalidArgument, "this relation cannot be set");
  }
}

}  // namespace

void AddFriendRoutes(RouteTable& t) {
  AddRoute(t, "/friend/search", Access::LoggedIn, &Search, TxKind::Read);
  AddRoute(t, "/friend/list", Access::LoggedIn, &List, TxKind::Read);
  AddRoute(t, "/friend/update", Access::LoggedIn, &Update);
}

}  // namespace server
