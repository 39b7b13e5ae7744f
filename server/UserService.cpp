// The save data as named properties, and the home exchange of the field.
//
// An upload is taken only from a device that holds the account's newest copy. Most properties are
// stored as sent. Two prefixes are instructions instead: "ServerData.Purchase.N"
// is the wallet reporting the coins left in purchase batch N, and "ServerData.Present.N" marks
// present N as opened. On a download the client rebuilds "Inventory" and "userdic2" from the
// "ServerData.Item." and "ServerData.Dictionary." properties, so those two names ask for the
// prefixes and are never stored under their own name.
#include <charconv>
#include <map>

#include "engine/Log.h"
#include "server/Service.h"
#include "server/Store.h"

namespace server {
namespace {

constexpr std::string_view kPurchasePrefix = "ServerData.Purchase.";
constexpr std::string_view kPresentPrefix = "ServerData.Present.";
constexpr std::size_t kMaxKeyLength = 256;
constexpr std::size_t kMaxValueLength = 256 * 1024;

std::optional<std::int64_t> ToInt(std::string_view text) {
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// The wallet may only spend: a count above what the batch holds is refused, so a client cannot
// mint paid coins by uploading a larger number.
void ApplyWalletCount(Call& call, std::string_view idText, std::string_view countText) {
  auto id = ToInt(idText);
  auto count = ToInt(countText);
  if (!id || !count || *count < 0) throw AppError(kInvalidArgument, "bad wallet entry");
  Statement s(call.db, "SELECT count FROM purchases WHERE id = ? AND account_id = ?");
  s.Bind(1, *id).Bind(2, call.accountId);
  if (!s.Step()) {
    engine::Log::Warn("user/update: wallet entry for an unknown purchase batch ignored");
    return;
  }
  if (*count > s.Int(0)) {
    engine::Log::Warn("user/update: wallet entry raising a purchase batch ignored");
    return;
  }
  Statement up(call.db, "UPDATE purchases SET count = ? WHERE id = ? AND account_id = ?");
  up.Bind(1, *count).Bind(2, *id).Bind(3, call.accountId);
  up.Run();
}

// An upload replaces the account's save data, so only a device that has seen the newest copy (uploaded
// or downloaded it) may send one; any other would put older or fresh data over newer.
void RequireSyncedDevice(Call& call) {
  Statement s(call.db,
              "SELECT a.save_rev, d.synced_rev FROM accounts a LEFT JOIN devices d "
              "ON d.account_id = a.id AND d.device_hash = ? WHERE a.id = ?");
  s.Bind(1, call.deviceHash).Bind(2, call.accountId);
  if (s.Step() && !s.IsNull(1) && s.Int(1) >= s.Int(0)) return;
  throw AppError(kSaveDataOutdated, "the server holds newer save data; download it first");
}

void Update(Call& call, const api::UserUpdateRequest& req, api::UserInfoResponse& resp) {
  RequireSyncedDevice(call);
  const std::int64_t storedBefore = StoredBytes(call.db, call.accountId);
  for (const auto& p : req.property_list()) {
    const std::string& key = p.key();
    if (key.empty() || key.size() > kMaxKeyLength || p.value().size() > kMaxValueLength)
      throw AppError(kInvalidArgument, "property key or value out of range");
    if (key == "Inventory" || key == "userdic2")
      throw AppError(kInvalidArgument, "the property name " + key + " is reserved");
    if (key.starts_with(kPurchasePrefix)) {
      ApplyWalletCount(call, std::string_view(key).substr(kPurchasePrefix.size()), p.value());
      continue;
    }
    if (key.starts_with(kPresentPrefix)) {
      if (auto id = ToInt(std::string_view(key).substr(kPresentPrefix.size())); id && p.value() == "opened")
        OpenPresent(call.db, call.accountId, *id, call.now, nullptr);
      continue;
    }
    SetProperty(call.db, call.accountId, key, p.value());
    *resp.add_property_list() = p;
  }
  // Past the quota only what does not grow is taken (a quota lowered below an account's data).
  const std::int64_t stored = StoredBytes(call.db, call.accountId);
  if (stored > call.settings.storageQuotaBytes && stored > storedBefore)
    throw AppError(kStorageQuota, "the save data is over the account's storage quota");
  Statement rev(call.db, "UPDATE accounts SET save_rev = save_rev + 1, updated = ? WHERE id = ?");
  rev.Bind(1, call.now).Bind(2, call.accountId);
  rev.Run();
  // The uploading device now holds the newest copy.
  Statement sync(call.db,
                 "UPDATE devices SET synced_rev = (SELECT save_rev FROM accounts WHERE id = ?1) "
                 "WHERE device_hash = ?2 AND account_id = ?1");
  sync.Bind(1, call.accountId).Bind(2, call.deviceHash);
  sync.Run();
}

void Info(Call& call, const api::UserInfoRequest& req, api::UserInfoResponse& resp) {
  std::map<std::string, std::string> found;
  auto addPrefix = [&](std::string_view prefix) {
    Statement s(call.db, "SELECT key, value FROM properties WHERE account_id = ? AND substr(key, 1, ?) = ?");
    s.Bind(1, call.accountId).Bind(2, static_cast<int>(prefix.size())).Bind(3, prefix);
    while (s.Step()) found.emplace(s.Text(0), s.Text(1));
  };
  if (req.key_list().empty()) {
    Statement s(call.db, "SELECT key, value FROM properties WHERE account_id = ? ORDER BY key");
    s.Bind(1, call.accountId);
    while (s.Step()) found.emplace(s.Text(0), s.Text(1));
    // A full download brings the device up to date.
    Statement sync(call.db,
                   "UPDATE devices SET synced_rev = (SELECT save_rev FROM accounts WHERE id = ?1) "
                   "WHERE device_hash = ?2 AND account_id = ?1");
    sync.Bind(1, call.accountId).Bind(2, call.deviceHash);
    sync.Run();
  } else {
    for (const auto& key : req.key_list()) {
      if (key == "Inventory") {
        addPrefix("ServerData.Item.");
      } else if (key == "userdic2") {
        addPrefix("ServerData.Dictionary.");
      } else if (auto v = Property(call.db, call.accountId, key)) {
        found.emplace(key, *v);
      }
    }
  }
  for (auto& [k, v] : found) {
    auto* p = resp.add_property_list();
    p->set_key(k);
    p->set_value(v);
  }
}

void GrantLoginBonus(Call& call) {
  std::int64_t today = call.now / (24 * 3600);
  Statement s(call.db, "SELECT login_days, last_bonus_day FROM accounts WHERE id = ?");
  s.Bind(1, call.accountId);
  if (!s.Step() || s.Int(1) == today) return;
  std::int64_t days = s.Int(0) + 1;
  Statement up(call.db, "UPDATE accounts SET login_days = ?, last_bonus_day = ? WHERE id = ?");
  up.Bind(1, days).Bind(2, today).Bind(3, call.accountId);
  up.Run();
  const auto& bonus = call.settings.loginBonus;
  if (bonus.empty()) return;
  const ItemGrant& item = bonus[static_cast<std::size_t>((days - 1) % static_cast<std::int64_t>(bonus.size()))];
  GrantPresent(call.db, call.accountId, api::LOGINBONUS, item, call.now, call.settings.presentLifetimeDays);
}

// Sending hearts passes the player's word to every friend's inbox; the home answer drains it.
void SendHeart(Call& call) {
  Statement up(call.db, "UPDATE accounts SET heart_send_time = ? WHERE id = ?");
  up.Bind(1, call.now).Bind(2, call.accountId);
  up.Run();
  auto word = Property(call.db, call.accountId, "ServerData.SendWord");
  if (!word || word->empty()) return;
  Statement ins(call.db,
                "INSERT INTO friend_words(account_id, word, created) "
                "SELECT other, ?, ? FROM friends WHERE owner = ? AND status = ?");
  ins.Bind(1, *word).Bind(2, call.now).Bind(3, call.accountId).Bind(4, api::FRIEND);
  ins.Run();
}

void Home(Call& call, const api::UserHomeRequest& req, api::UserHomeResponse& resp) {
  GrantLoginBonus(call);
  if (req.send_heart()) SendHeart(call);

  Statement a(call.db, "SELECT login_days, heart_send_time FROM accounts WHERE id = ?");
  a.Bind(1, call.accountId);
  if (a.Step()) {
    resp.set_loginbonus_num(static_cast<std::int32_t>(a.Int(0)));
    if (a.Int(1) > 0) SetTime(resp.mutable_heart_send_time(), a.Int(1));
  }
  Statement box(call.db, "SELECT COUNT(*) FROM presents WHERE account_id = ? AND type = ? AND expires > ?");
  box.Bind(1, call.accountId).Bind(2, api::PRESENT).Bind(3, call.now);
  if (box.Step()) resp.set_presentbox_num(static_cast<std::int32_t>(box.Int(0)));
  AppendPresents(call.db, call.accountId, api::LOGINBONUS, call.now, call.settings.presentPageSize, 0,
                 resp.mutable_loginbonus_list());

  Statement words(call.db, "SELECT word FROM friend_words WHERE account_id = ? ORDER BY id");
  words.Bind(1, call.accountId);
  bool anyWord = false;
  while (words.Step()) {
    resp.add_friend_word_list(words.Text(0));
    anyWord = true;
  }
  if (anyWord) {
    Statement drain(call.db, "DELETE FROM friend_words WHERE account_id = ?");
    drain.Bind(1, call.accountId);
    drain.Run();
  }
  auto latest = [&](int status, google::protobuf::Timestamp* (api::UserHomeResponse::*field)()) {
    Statement s(call.db, "SELECT MAX(updated) FROM friends WHERE owner = ? AND status = ?");
    s.Bind(1, call.accountId).Bind(2, status);
    if (s.Step() && !s.IsNull(0)) SetTime((resp.*field)(), s.Int(0));
  };
  latest(api::RECV_REQUEST, &api::UserHomeResponse::mutable_friend_recv_request_time);
  latest(api::FRIEND, &api::UserHomeResponse::mutable_friend_add_time);
}

}  // namespace

void AddUserRoutes(RouteTable& t) {
  // Info and home write now and then (a sync mark, the day's login bonus): reads that upgrade.
  AddRoute(t, "/user/info", Access::LoggedIn, &Info, TxKind::Read);
  AddRoute(t, "/user/update", Access::LoggedIn, &Update);
  AddRoute(t, "/user/home", Access::LoggedIn, &Home, TxKind::Read);
}

}  // namespace server
