#include "server/Store.h"

#include <charconv>

#include "server/Crypto.h"

namespace server {
namespace {

constexpr std::int64_t kDay = 24 * 3600;

std::optional<std::int64_t> ToInt(std::string_view text) {
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::string NewPublicId() {
  static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string bytes = RandomBytes(10);
  std::string id;
  for (unsigned char c : bytes) id.push_back(kAlphabet[c % 32]);
  return id;
}

void FillPresent(const Statement& row, api::PresentData* p) {
  p->set_present_id(static_cast<std::int32_t>(row.Int(0)));
  p->set_present_type(static_cast<api::PresentType>(row.Int(1)));
  auto* item = p->mutable_itemdata();
  item->set_type(static_cast<api::ItemData::ItemType>(row.Int(2)));
  item->set_master_id(row.Text(3));
  item->set_num(static_cast<std::int32_t>(row.Int(4)));
  p->set_title(row.Text(5));
  p->set_description(row.Text(6));
  SetTime(p->mutable_create_time(), row.Int(7));
  SetTime(p->mutable_expire_time(), row.Int(8));
}

constexpr const char* kPresentColumns =
    "SELECT id, type, item_type, master_id, num, title, description, created, expires FROM presents ";

}  // namespace

void CreateSchema(Database& db) {
  db.Exec(R"sql(
CREATE TABLE IF NOT EXISTS accounts(
  id INTEGER PRIMARY KEY,
  public_id TEXT NOT NULL UNIQUE,
  status INTEGER NOT NULL DEFAULT 0,
  created INTEGER NOT NULL,
  updated INTEGER NOT NULL,
  save_rev INTEGER NOT NULL DEFAULT 0,
  login_days INTEGER NOT NULL DEFAULT 0,
  last_bonus_day INTEGER NOT NULL DEFAULT -1,
  heart_send_time INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS devices(
  device_hash TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  synced_rev INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS tokens(
  token_hash TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  device_hash TEXT NOT NULL,
  created INTEGER NOT NULL,
  expires INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS tokens_by_account ON tokens(account_id, created);
CREATE TABLE IF NOT EXISTS account_props(
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  prop_type INTEGER NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY(account_id, prop_type)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS properties(
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY(account_id, key)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS friends(
  owner INTEGER NOT NULL REFERENCES accounts(id),
  other INTEGER NOT NULL REFERENCES accounts(id),
  status INTEGER NOT NULL,
  updated INTEGER NOT NULL,
  PRIMARY KEY(owner, other)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS friend_words(
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  word TEXT NOT NULL,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS presents(
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  type INTEGER NOT NULL,
  item_type INTEGER NOT NULL,
  master_id TEXT NOT NULL,
  num INTEGER NOT NULL,
  title TEXT NOT NULL,
  description TEXT NOT NULL,
  created INTEGER NOT NULL,
  expires INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS presents_by_account ON presents(account_id, type);
CREATE TABLE IF NOT EXISTS products(
  product_id TEXT PRIMARY KEY,
  purchase_id TEXT NOT NULL,
  purchase_limit INTEGER NOT NULL,
  price INTEGER NOT NULL,
  title TEXT NOT NULL,
  coin INTEGER NOT NULL,
  description TEXT NOT NULL,
  icon TEXT NOT NULL,
  sort INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS purchases(
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  product_id TEXT NOT NULL,
  count INTEGER NOT NULL,
  expires INTEGER NOT NULL,
  created INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS purchases_by_account ON purchases(account_id);
CREATE TABLE IF NOT EXISTS receipts(
  transaction_id TEXT NOT NULL UNIQUE,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  product_id TEXT NOT NULL,
  price INTEGER NOT NULL,
  purchase_id INTEGER NOT NULL REFERENCES purchases(id),
  created INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS receipts_by_account ON receipts(account_id, product_id);
)sql");
}

void ReplaceProducts(Database& db, const std::vector<ProductSetting>& products) {
  db.Transaction([&] {
    db.Exec("DELETE FROM products");
    int sort = 0;
    for (const auto& p : products) {
      Statement s(db,
                  "INSERT OR REPLACE INTO products(product_id, purchase_id, purchase_limit, price, title, coin, "
                  "description, icon, sort) VALUES(?,?,?,?,?,?,?,?,?)");
      s.Bind(1, p.productId).Bind(2, p.purchaseId).Bind(3, p.limit).Bind(4, p.price).Bind(5, p.title);
      s.Bind(6, p.coin).Bind(7, p.description).Bind(8, p.icon).Bind(9, sort++);
      s.Run();
    }
  });
}

void SetTime(google::protobuf::Timestamp* out, std::int64_t seconds) {
  out->set_seconds(seconds);
  out->set_nanos(0);
}

std::string DeviceHash(std::string_view deviceId) { return Sha256Hex(std::string("device\n") + std::string(deviceId)); }

std::string TokenHash(std::string_view token) { return Sha256Hex(std::string("token\n") + std::string(token)); }

std::int64_t AccountOfToken(Database& db, std::string_view tokenHash, std::int64_t now, std::string* deviceHash) {
  Statement s(db, "SELECT account_id, device_hash FROM tokens WHERE token_hash = ? AND expires > ?");
  s.Bind(1, tokenHash).Bind(2, now);
  if (!s.Step()) return 0;
  if (deviceHash) *deviceHash = s.Text(1);
  return s.Int(0);
}

std::string IssueToken(Database& db, std::int64_t accountId, std::string_view deviceHash, std::int64_t now,
                       int lifetimeDays) {
  std::string token = NewToken();
  Statement ins(db, "INSERT INTO tokens(token_hash, account_id, device_hash, created, expires) VALUES(?,?,?,?,?)");
  ins.Bind(1, TokenHash(token)).Bind(2, accountId).Bind(3, deviceHash).Bind(4, now).Bind(5, now + lifetimeDays * kDay);
  ins.Run();
  Statement prune(db,
                  "DELETE FROM tokens WHERE account_id = ?1 AND (expires <= ?2 OR token_hash NOT IN "
                  "(SELECT token_hash FROM tokens WHERE account_id = ?1 ORDER BY created DESC, rowid DESC LIMIT 5))");
  prune.Bind(1, accountId).Bind(2, now);
  prune.Run();
  return token;
}

std::int64_t CreateAccount(Database& db, std::int64_t now, const ServerSettings& settings) {
  std::int64_t id = 0;
  for (int attempt = 0; id == 0; ++attempt) {
    std::string publicId = NewPublicId();
    if (AccountByPublicId(db, publicId) != 0) {
      if (attempt > 20) throw std::runtime_error("no free public id");
      continue;
    }
    Statement s(db, "INSERT INTO accounts(public_id, created, updated) VALUES(?,?,?)");
    s.Bind(1, publicId).Bind(2, now).Bind(3, now);
    s.Run();
    id = db.LastInsertId();
  }
  for (const auto& item : settings.newAccountPresents)
    GrantPresent(db, id, api::PRESENT, item, now, settings.presentLifetimeDays);
  return id;
}

std::string PublicIdOf(Database& db, std::int64_t accountId) {
  Statement s(db, "SELECT public_id FROM accounts WHERE id = ?");
  s.Bind(1, accountId);
  return s.Step() ? s.Text(0) : std::string();
}

std::int64_t AccountByPublicId(Database& db, std::string_view publicId) {
  Statement s(db, "SELECT id FROM accounts WHERE public_id = ?");
  s.Bind(1, publicId);
  return s.Step() ? s.Int(0) : 0;
}

bool AccountExists(Database& db, std::int64_t accountId) {
  Statement s(db, "SELECT 1 FROM accounts WHERE id = ?");
  s.Bind(1, accountId);
  return s.Step();
}

std::optional<std::string> Property(Database& db, std::int64_t accountId, std::string_view key) {
  Statement s(db, "SELECT value FROM properties WHERE account_id = ? AND key = ?");
  s.Bind(1, accountId).Bind(2, key);
  if (!s.Step()) return std::nullopt;
  return s.Text(0);
}

void SetProperty(Database& db, std::int64_t accountId, std::string_view key, std::string_view value) {
  Statement s(db,
              "INSERT INTO properties(account_id, key, value) VALUES(?,?,?) "
              "ON CONFLICT(account_id, key) DO UPDATE SET value = excluded.value");
  s.Bind(1, accountId).Bind(2, key).Bind(3, value);
  s.Run();
}

std::int64_t StoredBytes(Database& db, std::int64_t accountId) {
  Statement s(db,
              "SELECT COALESCE(SUM(length(CAST(key AS BLOB)) + length(CAST(value AS BLOB))), 0) FROM properties "
              "WHERE account_id = ?");
  s.Bind(1, accountId);
  return s.Step() ? s.Int(0) : 0;
}

std::int64_t GrantPresent(Database& db, std::int64_t accountId, int presentType, const ItemGrant& item,
                          std::int64_t now, int lifetimeDays) {
  Statement s(db,
              "INSERT INTO presents(account_id, type, item_type, master_id, num, title, description, created, expires) "
              "VALUES(?,?,?,?,?,?,?,?,?)");
  s.Bind(1, accountId).Bind(2, presentType).Bind(3, item.type).Bind(4, item.masterId).Bind(5, item.num);
  s.Bind(6, item.title).Bind(7, item.description).Bind(8, now).Bind(9, now + lifetimeDays * kDay);
  s.Run();
  return db.LastInsertId();
}

void AppendPresents(Database& db, std::int64_t accountId, int presentType, std::int64_t now, int limit, int offset,
                    google::protobuf::RepeatedPtrField<api::PresentData>* out) {
  // Opened presents stay listed after they expire; waiting ones vanish then.
  bool waiting = presentType == api::PRESENT || presentType == api::LOGINBONUS;
  Statement s(db, std::string(kPresentColumns) +
                      "WHERE account_id = ? AND type = ? AND (? = 0 OR expires > ?) ORDER BY id LIMIT ? OFFSET ?");
  s.Bind(1, accountId).Bind(2, presentType).Bind(3, waiting ? 1 : 0).Bind(4, now).Bind(5, limit).Bind(6, offset);
  while (s.Step()) FillPresent(s, out->Add());
}

bool OpenPresent(Database& db, std::int64_t accountId, std::int64_t presentId, std::int64_t now,
                 api::PresentData* opened) {
  Statement up(db,
               "UPDATE presents SET type = type + 1 WHERE id = ? AND account_id = ? AND type IN (0, 2) AND expires > ?");
  up.Bind(1, presentId).Bind(2, accountId).Bind(3, now);
  up.Run();
  if (db.Changes() == 0) return false;
  if (opened) {
    Statement s(db, std::string(kPresentColumns) + "WHERE id = ?");
    s.Bind(1, presentId);
    if (s.Step()) FillPresent(s, opened);
  }
  return true;
}

int FriendRelation(Database& db, std::int64_t owner, std::int64_t other) {
  Statement s(db, "SELECT status FROM friends WHERE owner = ? AND other = ?");
  s.Bind(1, owner).Bind(2, other);
  return s.Step() ? static_cast<int>(s.Int(0)) : api::NONE;
}

void FillSupportAccount(Database& db, std::int64_t viewer, std::int64_t other, api::SupportAccount* out) {
  Statement s(db, "SELECT public_id, updated FROM accounts WHERE id = ?");
  s.Bind(1, other);
  if (!s.Step()) return;
  out->set_user_id(other);
  out->set_public_id(s.Text(0));
  SetTime(out->mutable_update_time(), s.Int(1));
  out->set_player_name(Property(db, other, "ServerData.nickname").value_or(""));
  out->set_player_data(Property(db, other, "PlayerData").value_or(""));
  out->set_friend_status(viewer == other ? api::OWN : static_cast<api::FriendStatus>(FriendRelation(db, viewer, other)));
}

void AppendArchive(Database& db, std::int64_t accountId, std::int64_t now,
                   google::protobuf::RepeatedPtrField<api::Purchase>* out) {
  Statement s(db,
              "SELECT id, product_id, count, expires FROM purchases WHERE account_id = ? AND count > 0 AND expires > ? "
              "ORDER BY id");
  s.Bind(1, accountId).Bind(2, now);
  while (s.Step()) {
    auto* p = out->Add();
    p->set_id(static_cast<std::int32_t>(s.Int(0)));
    p->set_product_id(s.Text(1));
    p->set_count(static_cast<std::int32_t>(s.Int(2)));
    SetTime(p->mutable_expiredate(), s.Int(3));
  }
}

int CoinCount(Database& db, std::int64_t accountId, std::int64_t now, const std::string& coinItemId) {
  std::int64_t total = 0;
  if (auto free = Property(db, accountId, "ServerData.Item." + coinItemId))
    if (auto v = ToInt(*free); v && *v > 0) total += *v;
  Statement s(db, "SELECT COALESCE(SUM(count), 0) FROM purchases WHERE account_id = ? AND count > 0 AND expires > ?");
  s.Bind(1, accountId).Bind(2, now);
  if (s.Step()) total += s.Int(0);
  return static_cast<int>(std::min<std::int64_t>(total, INT32_MAX));
}

}  // namespace server
