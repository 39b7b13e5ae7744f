#include <httplib.h>

#include "server/GameServer.h"
#include "server/Service.h"

namespace server {

void GameServer::Dispatch(const std::string& path, const httplib::Request& req, httplib::Response& res) {
  ApiRequest request{path,
                     req.get_header_value("Content-Type"),
                     req.get_header_value("Authorization"),
                     req.get_header_value("Host"),
                     req.get_header_value("User-Agent"),
                     req.remote_addr.empty() ? std::string("127.0.0.1") : req.remote_addr};
  ApiAnswer answer = HandleApi(request, req.body);
  res.status = answer.status;
  if (!answer.body.empty()) res.set_content(answer.body, "application/x-protobuf");
}

}  // namespace server
