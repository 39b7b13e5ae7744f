// Development commands, one line of text each, answered with text. They act on the caller's own
// account, except the switch commands (maintenance, version, redirect, fault), which change the
// whole server's answers so a client's error handling can be tried by hand. All of them are off
// unless the "debugCommands" setting is true, and then answered only on loopback. The switch
// commands need no login: maintenance refuses logins, and must not lock out its own switch.
#include <sstream>
#include <vector>

#include "server/GameServer.h"
#include "server/Service.h"
#include "server/Store.h"

namespace server {
namespace {

constexpr const char* kHelp =
    "whoami | status NORMAL|ADMIN|STAFF|WARN|BLOCK | present MASTER_ID NUM [TITLE] | loginbonus reset | headers | "
    "time | maintenance on|off | version N|off | redirect URL|off | fault PATH CODE [MESSAGE] | "
    "fault PATH http STATUS | fault PATH off | faults off";

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string Rest(const std::vector<std::string>& w, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < w.size(); ++i) out += (out.empty() ? "" : " ") + w[i];
  return out;
}

int ParseNumber(const std::string& text) {
  try {
    std::size_t used = 0;
    int v = std::stoi(text, &used);
    if (used != text.size()) throw AppError(kInvalidArgument, "not a number: " + text);
    return v;
  } catch (const std::logic_error&) {
    throw AppError(kInvalidArgument, "not a number: " + text);
  }
}

std::string SwitchCommand(Call& call, const std::vector<std::string>& w) {
  Switches s = call.server.CurrentSwitches();
  const std::string& what = w[0];
  std::string arg = w.size() > 1 ? w[1] : "";
  if (what == "maintenance" && (arg == "on" || arg == "off")) {
    s.maintenance = arg == "on";
  } else if (what == "version" && !arg.empty()) {
    s.requiredVersion = arg == "off" ? 0 : ParseNumber(arg);
  } else if (what == "redirect" && !arg.empty()) {
    s.redirectHost = arg == "off" ? "" : arg;
    if (!s.redirectHost.empty() && !s.redirectHost.starts_with("http://") && !s.redirectHost.starts_with("https://"))
      throw AppError(kInvalidArgument, "the redirect host must be an http or https address");
  } else if (what == "faults" && arg == "off") {
    s.faults.clear();
  } else if (what == "fault" && w.size() >= 3) {
    if (w[2] == "off") {
      s.faults.erase(arg);
    } else if (w[2] == "http" && w.size() >= 4) {
      Fault f;
      f.httpStatus = ParseNumber(w[3]);
      if (f.httpStatus < 100 || f.httpStatus > 599) throw AppError(kInvalidArgument, "bad HTTP status");
      s.faults[arg] = f;
    } else {
      Fault f;
      f.code = ParseNumber(w[2]);
      f.message = Rest(w, 3);
      s.faults[arg] = f;
    }
  } else {
    return "";
  }
  call.server.SetSwitches(std::move(s));
  return "ok";
}

void Command(Call& call, const api::DebugCommandRequest& req, api::DebugCommandResponse& resp) {
  if (!call.settings.debugCommands) throw AppError(kDebugDisabled, "debug commands are off");
  auto w = Words(req.command());
  if (w.empty() || w[0] == "help") {
    resp.set_response(kHelp);
    return;
  }
  const std::string& cmd = w[0];
  const bool ownAccount = cmd == "whoami" || cmd == "status" || cmd == "present" || cmd == "loginbonus";
  if (ownAccount && call.accountId == 0) throw AppError(kLoginRequired, "login required");
  if (cmd == "whoami") {
    Statement s(call.db, "SELECT public_id, status FROM accounts WHERE id = ?");
    s.Bind(1, call.accountId);
    if (s.Step()) resp.set_response(std::to_string(call.accountId) + " " + s.Text(0) + " " + std::to_string(s.Int(1)));
  } else if (cmd == "status" && w.size() == 2) {
    api::AccountLoginResponse::Status status;
    if (!api::AccountLoginResponse::Status_Parse(w[1], &status)) throw AppError(kInvalidArgument, "unknown status");
    Statement s(call.db, "UPDATE accounts SET status = ? WHERE id = ?");
    s.Bind(1, static_cast<int>(status)).Bind(2, call.accountId);
    s.Run();
    resp.set_response("ok");
  } else if (cmd == "present" && w.size() >= 3) {
    ItemGrant item{api::ItemData::ITEM, w[1], ParseNumber(w[2]), Rest(w, 3), ""};
    if (item.num <= 0) throw AppError(kInvalidArgument, "the number must be positive");
    auto id = GrantPresent(call.db, call.accountId, api::PRESENT, item, call.now, call.settings.presentLifetimeDays);
    resp.set_response(std::to_string(id));
  } else if (cmd == "loginbonus" && w.size() == 2 && w[1] == "reset") {
    Statement s(call.db, "UPDATE accounts SET last_bonus_day = -1 WHERE id = ?");
    s.Bind(1, call.accountId);
    s.Run();
    resp.set_response("ok");
  } else if (cmd == "headers") {
    // The token itself is never echoed, only whether one came.
    resp.set_response("User-Agent: " + call.userAgent + "\nContent-Type: " + call.contentType +
                      "\nAuthorization: " + (call.bearer.empty() ? "none" : "Bearer"));
  } else if (cmd == "time") {
    resp.set_response(std::to_string(call.now));
  } else {
    std::string answer = SwitchCommand(call, w);
    resp.set_response(answer.empty() ? "unknown command; " + std::string(kHelp) : answer);
  }
}

}  // namespace

void AddDebugRoutes(RouteTable& t) { AddRoute(t, "/debug/command", Access::Open, &Command); }

}  // namespace server
