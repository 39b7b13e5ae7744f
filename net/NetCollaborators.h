#pragma once
// What the network manager needs of the parts built above or beside it: the running indicator of the
// menus, the wallet and the purchase manager of the purchase side, and the download configuration's
// static host. Each is found as an engine service when it is needed; a missing one is skipped (the
// indicator, the host) or fails the operation that needs it (the purchase manager), so the manager
// runs headless in tests and before the menus exist.
#include <string>
#include <vector>

#include "api/Messages.h"
#include "engine/Task.h"

namespace net {

// A counted busy indicator: Show once before and Hide once after every server request.
class IRunningIndicator {
 public:
  virtual ~IRunningIndicator() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

// The wallet of paid coins, rebuilt from the purchase list of an answer.
class IWalletSetup {
 public:
  virtual ~IWalletSetup() = default;
  virtual void Setup(const std::vector<api::Purchase>& purchases) = 0;
};

// The store side of purchases. Both operations answer the store product ids they delivered.
class IPurchaseManager {
 public:
  virtual ~IPurchaseManager() = default;
  virtual void Init() = 0;
  virtual engine::Task<std::vector<std::string>> SetupItems() = 0;
  virtual engine::Task<std::vector<std::string>> Purchase(std::string productId) = 0;
};

// The static file host of the download configuration, moved along with a login redirect.
class IStaticHostConfig {
 public:
  virtual ~IStaticHostConfig() = default;
  virtual void SetOverwriteHost(const std::string& host) = 0;
};

// The asset catalogue's remote hash file name (none or empty while it reports none) and platform name.
class IAssetCatalogInfo {
 public:
  virtual ~IAssetCatalogInfo() = default;
  virtual std::string RemoteHashFileName() const = 0;
  virtual std::string PlatformName() const = 0;
};

// The game-wide offline flag of the online checks; without it the game counts as online.
class IOfflineState {
 public:
  virtual ~IOfflineState() = default;
  virtual bool IsOfflineMode() const = 0;
};

}  // namespace net
