#pragma once
// What the master-data manager needs of the network manager: the server's master-data table of the last
// fetch and the bytes at an address. Found as an engine service when an update needs it; without one
// the server lists nothing, so a change check counts 0 and an update fetches nothing. The network
// manager's adapter implements it; the tests put a fake in its place.
#include <map>
#include <string>

#include "engine/Task.h"
#include "net/MstHash.h"

namespace net {

class IMstTransport {
 public:
  virtual ~IMstTransport() = default;
  // The server's table, keyed by stored file name ("MstItem.json").
  virtual std::map<std::string, MstHash> MasterdataHash() const = 0;
  // The body fetched from `url`; a failed transfer throws (the network manager's transport failure).
  virtual engine::Task<std::string> GetData(std::string url) = 0;
};

}  // namespace net
