#pragma once
// What every operation handler sees, and the table that binds a service path to its request and
// response types. A handler runs inside the request's one transaction; it throws AppError for an
// answer with a code (everything it changed is rolled back) and anything else for a fault.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <google/protobuf/message.h>

#include "api/MessageCodec.h"
#include "api/Messages.h"
#include "server/Database.h"
#include "server/ErrorCodes.h"
#include "server/Settings.h"

namespace server {

class GameServer;

class AppError : public std::runtime_error {
 public:
  AppError(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}
  int Code() const { return m_code; }

 private:
  int m_code;
};

// One request as the handlers see it.
struct Call {
  Database& db;
  const ServerSettings& settings;
  const Switches& switches;
  GameServer& server;
  std::int64_t now = 0;        // seconds since the epoch, UTC
  std::int64_t accountId = 0;  // the logged-in account, 0 when the call carries no valid token
  std::string deviceHash{};      // the device the token was issued to
  std::string bearer{};          // the token presented, empty when none
  std::string host{};            // the Host header
  std::string userAgent{};
  std::string contentType{};
  std::string issuedToken{};     // set by the login; goes into the answer's head
  std::string remoteAddress{};   // the client's address
  std::string prepared{};        // what the route's prepare step worked out before the transaction
};

enum class Access { Open, LoggedIn };

struct Route {
  Access access = Access::LoggedIn;
  // Read routes take no write lock; one that writes after all is run again as a write.
  TxKind tx = TxKind::Write;
  // Commits with synchronous=FULL: the answer acknowledges what must survive a power loss.
  bool durable = false;
  // Slow work that needs no database (password hashing), done before the transaction.
  // Its result reaches the handler as Call::prepared.
  std::function<std::string(const GameServer&, const google::protobuf::Message&)> prepare;
  // Decodes a body into the request type; throws api::ParseError.
  std::function<std::unique_ptr<google::protobuf::Message>(std::string_view)> parse;
  std::function<const api::CommonRequest&(const google::protobuf::Message&)> requestHead;
  std::function<std::unique_ptr<google::protobuf::Message>()> newResponse;
  std::function<api::CommonResponse*(google::protobuf::Message&)> responseHead;
  std::function<void(Call&, const google::protobuf::Message&, google::protobuf::Message&)> handle;
};

using RouteTable = std::map<std::string, Route, std::less<>>;

template <class Req, class Resp>
Route& AddRoute(RouteTable& table, std::string_view path, Access access, void (*fn)(Call&, const Req&, Resp&),
                TxKind tx = TxKind::Write) {
  Route r;
  r.access = access;
  r.tx = tx;
  r.parse = [](std::string_view body) -> std::unique_ptr<google::protobuf::Message> {
    auto m = std::make_unique<Req>();
    api::MergeFromBytes(*m, body);
    return m;
  };
  r.requestHead = [](const google::protobuf::Message& m) -> const api::CommonRequest& {
    return static_cast<const Req&>(m).head();
  };
  r.newResponse = [] { return std::make_unique<Resp>(); };
  r.responseHead = [](google::protobuf::Message& m) { return static_cast<Resp&>(m).mutable_head(); };
  r.handle = [fn](Call& call, const google::protobuf::Message& req, google::protobuf::Message& resp) {
    fn(call, static_cast<const Req&>(req), static_cast<Resp&>(resp));
  };
  return table.insert_or_assign(std::string(path), std::move(r)).first->second;
}

// The prepare step of a route, typed.
template <class Req>
void SetPrepare(Route& route, std::string (*fn)(const GameServer&, const Req&)) {
  route.prepare = [fn](const GameServer& server, const google::protobuf::Message& req) {
    return fn(server, static_cast<const Req&>(req));
  };
}

void AddAccountRoutes(RouteTable& table);
void AddUserRoutes(RouteTable& table);
void AddFriendRoutes(RouteTable& table);
void AddPresentRoutes(RouteTable& table);
void AddPurchaseRoutes(RouteTable& table);
void AddDebugRoutes(RouteTable& table);

}  // namespace server
