#pragma once
// The script side of the master data, kept behind an interface because the script engine sits above
// this library: the engine implements the registry and registers it as an engine service; the manager
// adds itself under the name "MstData" when it is made. The scripts then reach MstManager::Get through
// MstManager::CallFromScript.
#include <string>

namespace net {

class MstManager;

class IMstScriptRegistry {
 public:
  virtual ~IMstScriptRegistry() = default;
  virtual void AddTarget(const std::string& name, MstManager& target) = 0;
};

}  // namespace net
