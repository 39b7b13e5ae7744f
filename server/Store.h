#pragma once
// The storage layer: the schema and the queries that more than one service needs. Every function
// runs on the caller's open transaction. Secrets are stored only as SHA-256 hashes: a stolen
// database gives neither the bearer tokens nor the device ids.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <google/protobuf/repeated_ptr_field.h>
#include <google/protobuf/timestamp.pb.h>

#include "api/Messages.h"
#include "server/Database.h"
#include "server/Settings.h"

namespace server {

void CreateSchema(Database& db);
// The products on sale are the settings' list; the table follows it at every start.
void ReplaceProducts(Database& db, const std::vector<ProductSetting>& products);

void SetTime(google::protobuf::Timestamp* out, std::int64_t seconds);

std::string DeviceHash(std::string_view deviceId);
std::string TokenHash(std::string_view token);

// The account of a live token, 0 when it is unknown or expired.
std::int64_t AccountOfToken(Database& db, std::string_view tokenHash, std::int64_t now, std::string* deviceHash);
// A fresh token for the account; the account keeps its five newest tokens.
std::string IssueToken(Database& db, std::int64_t accountId, std::string_view deviceHash, std::int64_t now,
                       int lifetimeDays);

// A new account with a unique public id and the settings' welcome presents.
std::int64_t CreateAccount(Database& db, std::int64_t now, const ServerSettings& settings);
std::string PublicIdOf(Database& db, std::int64_t accountId);
std::int64_t AccountByPublicId(Database& db, std::string_view publicId);
bool AccountExists(Database& db, std::int64_t accountId);

std::optional<std::string> Property(Database& db, std::int64_t accountId, std::string_view key);
void SetProperty(Database& db, std::int64_t accountId, std::string_view key, std::string_view value);
// The bytes of the account's properties, keys and values together (what its storage quota counts).
std::int64_t StoredBytes(Database& db, std::int64_t accountId);

// Presents: the type is api::PresentType; opening moves PRESENT to PRESENT_OPENED and LOGINBONUS
// to LOGINBONUS_OPENED.
std::int64_t GrantPresent(Database& db, std::int64_t accountId, int presentType, const ItemGrant& item,
                          std::int64_t now, int lifetimeDays);
void AppendPresents(Database& db, std::int64_t accountId, int presentType, std::int64_t now, int limit, int offset,
                    google::protobuf::RepeatedPtrField<api::PresentData>* out);
// Opens a present of the account that is unopened and unexpired; false for any other id.
bool OpenPresent(Database& db, std::int64_t accountId, std::int64_t presentId, std::int64_t now,
                 api::PresentData* opened);

// Another player as `viewer` sees them (OWN for the viewer's own record).
void FillSupportAccount(Database& db, std::int64_t viewer, std::int64_t other, api::SupportAccount* out);
// The relation `owner` has to `other` (api::FriendStatus), NONE when there is no row.
int FriendRelation(Database& db, std::int64_t owner, std::int64_t other);

// The purchase batches that still hold coins and have not expired, oldest first.
void AppendArchive(Database& db, std::int64_t accountId, std::int64_t now,
                   google::protobuf::RepeatedPtrField<api::Purchase>* out);
// Free coins (the coin item of the save data) plus unexpired paid coins.
int CoinCount(Database& db, std::int64_t accountId, std::int64_t now, const std::string& coinItemId);

}  // namespace server
