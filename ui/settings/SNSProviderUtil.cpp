/*
 * Translates between single check-box bits and providers with two mirrored switches; a mask of two
 * boxes, such as 1 + 2 = 3, falls to NONE.
 */
#include "ui/settings/SNSProviderUtil.h"

namespace ui {

using P = net::NetManager::SNSProvider;

P SNSProviderUtil::ToggleToProvider(int toggleValue) {
  switch (toggleValue) {
    case 1: return P::LINE;
    case 2: return P::FACEBOOK;
    case 4: return P::TWITTER;
    case 8: return P::GOOGLE;
    default: return P::NONE;
  }
}

int SNSProviderUtil::ProviderToToggle(P provider) {
  switch (provider) {
    case P::FACEBOOK: return 2;
    case P::GOOGLE: return 8;
    case P::LINE: return 1;
    case P::TWITTER: return 4;
    default: return 0;
  }
}

}  // namespace ui
