/*
 * Holds the operations in one constant array, hands it out as a span and searches it by path.
 */
#include "api/ServiceTable.h"

#include <algorithm>
#include <array>

namespace api {

namespace {

constexpr std::array<ServiceOperation, 19> kOperations{
    kAccountLogin, kAccountPropsUpdate, kAccountPropsGet, kAccountMasterData, kAccountCheck,
    kAccountPing,  kPresentList,        kPresentOpen,     kUserInfo,          kUserUpdate,
    kUserHome,     kFriendSearch,       kFriendList,      kFriendUpdate,      kDebugCommand,
    kPurchaseList, kPurchaseBuy,        kPurchaseArchive, kPurchaseCheck,
};

}  // namespace

std::span<const ServiceOperation> ServiceTable() { return kOperations; }

// A linear search for the exact text: "/account/login" matches, "account/login" does not. The
// result points into the static array, so it stays valid and must not be freed.
const ServiceOperation* FindOperationByPath(std::string_view path) {
  const auto it = std::find_if(kOperations.begin(), kOperations.end(),
                               [path](const ServiceOperation& operation) { return operation.path == path; });
  return it == kOperations.end() ? nullptr : &*it;
}

}  // namespace api
