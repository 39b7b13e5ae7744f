#pragma once
// The check boxes of the account-link dialogs and the social-login providers they stand for: 1 LINE,
// 2 Facebook, 4 Twitter, 8 Google. Anything else (no box, several boxes, Apple) is no provider.
#include "net/NetManager.h"

namespace ui {

class SNSProviderUtil {
 public:
  static net::NetManager::SNSProvider ToggleToProvider(int toggleValue);
  static int ProviderToToggle(net::NetManager::SNSProvider provider);
};

}  // namespace ui
