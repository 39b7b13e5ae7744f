#pragma once
// One entry of the server's master-data table: the digest, address and size of a stored table file,
// keyed by its file name ("MstItem.json") in NetManager::MasterdataHash.
#include <cstdint>
#include <string>

namespace net {

struct MstHash {
  std::string hash;  // MD5 of the stored (encrypted) file, 32 lower-case hex digits
  std::string url;   // server-supplied download address
  std::int64_t size = 0;
  bool operator==(const MstHash&) const = default;
};

}  // namespace net
