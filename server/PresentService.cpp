// The present box and the login-bonus list. Presents are made by the login bonus of the home
// exchange, the settings' welcome presents and the debug command.
#include "server/Service.h"
#include "server/Store.h"

namespace server {
namespace {

void List(Call& call, const api::PresentListRequest& req, api::PresentListResponse& resp) {
  int type = req.type();
  if (type < api::PRESENT || type > api::LOGINBONUS_OPENED) throw AppError(kInvalidArgument, "unknown present type");
  if (req.page() < 0 || req.page() > 100000) throw AppError(kInvalidArgument, "bad page");
  int size = call.settings.presentPageSize;
  AppendPresents(call.db, call.accountId, type, call.now, size, req.page() * size, resp.mutable_list());
}

// Answers the presents that this call opened; ids of other accounts, unknown, expired or already
// opened presents are passed over without telling which.
void Open(Call& call, const api::PresentOpenRequest& req, api::PresentListResponse& resp) {
  for (std::int32_t id : req.present_id_list()) {
    api::PresentData opened;
    if (OpenPresent(call.db, call.accountId, id, call.now, &opened)) *resp.add_list() = opened;
  }
}

}  // namespace

void AddPresentRoutes(RouteTable& t) {
  AddRoute(t, "/present/list", Access::LoggedIn, &List, TxKind::Read);
  AddRoute(t, "/present/open", Access::LoggedIn, &Open);
}

}  // namespace server
