/*
 * Forwards both transport calls to the network manager, looked up anew at each call; without one
 * the table is empty, while a fetch throws.
 */
#include "net/masterdata/NetMstTransport.h"

#include "net/NetManager.h"
#include "net/masterdata/MstManager.h"

namespace net {

std::map<std::string, MstHash> NetMstTransport::MasterdataHash() const {
  NetManager* manager = NetManager::Instance();
  return manager ? manager->MasterdataHash() : std::map<std::string, MstHash>{};
}

engine::Task<std::string> NetMstTransport::GetData(std::string url) {
  NetManager* manager = NetManager::Instance();
  if (!manager) throw MstException("no network manager to fetch master data with");
  auto fetching = manager->GetData(url);
  std::optional<std::string> body = co_await fetching;
  // A missing body becomes an empty string.
  co_return body.value_or(std::string());
}

}  // namespace net
