/*
 * Passes a request to the route its path names; a path without a route gets a bare 404.
 */
#include <httplib.h>

#include "server/GameServer.h"
#include "server/Service.h"

namespace server {

void GameServer::Dispatch(const std::string& path, const httplib::Request& req, httplib::Response& res) {
  const auto it = m_routes->find(path);
  if (it == m_routes->end()) {
    res.status = 404;
    return;
  }
  Handle(it->second, path, req, res);
}

}  // namespace server
