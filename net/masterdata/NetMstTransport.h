#pragma once
// The master data's transport over the network manager: its master-data table and its GET of an address.
// Registered as the IMstTransport engine service by the program once the network manager exists.
#include "net/masterdata/MstTransport.h"

namespace net {

class NetMstTransport : public IMstTransport {
 public:
  std::map<std::string, MstHash> MasterdataHash() const override;
  // Fails with MstException when no network manager is running.
  engine::Task<std::string> GetData(std::string url) override;
};

}  // namespace net
