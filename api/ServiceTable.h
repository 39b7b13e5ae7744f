/*
 * Describes the game server's operations as compile-time constants and declares a table over them
 * with a lookup by path. Code that knows its operation uses the constant directly, while code that
 * starts from a posted path goes through the lookup. The table holds copies of the constants, so
 * entries are to be compared by content and not by address. An operation added here is also found
 * by path only once it is entered in the table's array, whose size is fixed.
 */
#pragma once

#include <span>
#include <string_view>

namespace api {

// One operation of the game server: the path it is posted to (after the
// API base address), the full names of its request and response messages
// and the schema method it stands for. The client's calls and the local
// server's routes are both built from this one table.
struct ServiceOperation {
  // The views refer to string literals, which live as long as the program, so copying an entry is
  // cheap and leaves nothing dangling. The constants fill the members by position, and as all five
  // have the same type, two swapped texts would still compile.
  std::string_view name;          // "AccountLogin"
  // The key of FindOperationByPath, which returns the first match, so each path must be unique. It
  // begins with a slash because it is appended directly to the base address.
  std::string_view path;          // "/account/login"
  // A full name with its package, in the form a protobuf descriptor's full_name() gives. It cannot
  // be derived from `name`, since several operations below depart from the pattern.
  std::string_view requestType;   // "api.AccountLoginRequest"
  std::string_view responseType;  // "api.AccountLoginResponse"
  std::string_view schemaMethod;  // "api.AccountService.Login"
};

// The operations, one constant each, so a call and the table cannot disagree.
inline constexpr ServiceOperation kAccountLogin{"AccountLogin", "/account/login", "api.AccountLoginRequest",
                                                "api.AccountLoginResponse", "api.AccountService.Login"};
// The request is AccountPropsRequest, without "Update" in its name, and the answer is the
// DefaultResponse that AccountPing and FriendUpdate share.
inline constexpr ServiceOperation kAccountPropsUpdate{"AccountPropsUpdate", "/account/propsupdate",
                                                      "api.AccountPropsRequest", "api.DefaultResponse",
                                                      "api.AccountService.PropsUpdate"};
inline constexpr ServiceOperation kAccountPropsGet{"AccountPropsGet", "/account/propsget",
                                                   "api.AccountPropsGetRequest", "api.AccountPropsGetResponse",
                                                   "api.AccountService.PropsGet"};
// Neither message carries the "Account" prefix, though path and schema method belong to the
// account service.
inline constexpr ServiceOperation kAccountMasterData{"AccountMasterData", "/account/masterdata",
                                                     "api.MasterDataRequest", "api.MasterDataResponse",
                                                     "api.AccountService.MasterData"};
inline constexpr ServiceOperation kAccountCheck{"AccountCheck", "/account/check", "api.AccountCheckRequest",
                                                "api.AccountCheckResponse", "api.AccountService.Check"};
inline constexpr ServiceOperation kAccountPing{"AccountPing", "/account/ping", "api.PingRequest",
                                               "api.DefaultResponse", "api.AccountService.Ping"};
inline constexpr ServiceOperation kPresentList{"PresentList", "/present/list", "api.PresentListRequest",
                                               "api.PresentListResponse", "api.PresentService.List"};
// Answers with the same message type as PresentList, so one handler can take both results.
inline constexpr ServiceOperation kPresentOpen{"PresentOpen", "/present/open", "api.PresentOpenRequest",
                                               "api.PresentListResponse", "api.PresentService.Open"};
inline constexpr ServiceOperation kUserInfo{"UserInfo", "/user/info", "api.UserInfoRequest",
                                            "api.UserInfoResponse", "api.UserService.Info"};
// Answers with the message type of UserInfo; there is no separate update response.
inline constexpr ServiceOperation kUserUpdate{"UserUpdate", "/user/update", "api.UserUpdateRequest",
                                              "api.UserInfoResponse", "api.UserService.Update"};
inline constexpr ServiceOperation kUserHome{"UserHome", "/user/home", "api.UserHomeRequest",
                                            "api.UserHomeResponse", "api.UserService.Home"};
inline constexpr ServiceOperation kFriendSearch{"FriendSearch", "/friend/search", "api.FriendSearchRequest",
                                                "api.FriendSearchResponse", "api.FriendService.Search"};
inline constexpr ServiceOperation kFriendList{"FriendList", "/friend/list", "api.FriendListRequest",
                                              "api.FriendListResponse", "api.FriendService.List"};
inline constexpr ServiceOperation kFriendUpdate{"FriendUpdate", "/friend/update", "api.FriendUpdateRequest",
                                                "api.DefaultResponse", "api.FriendService.Update"};
inline constexpr ServiceOperation kDebugCommand{"DebugCommand", "/debug/command", "api.DebugCommandRequest",
                                                "api.DebugCommandResponse", "api.DebugService.Command"};
inline constexpr ServiceOperation kPurchaseList{"PurchaseList", "/purchase/list", "api.PurchaseListRequest",
                                                "api.PurchaseListResponse", "api.PurchaseService.List"};
inline constexpr ServiceOperation kPurchaseBuy{"PurchaseBuy", "/purchase/buy", "api.PurchaseBuyRequest",
                                               "api.PurchaseBuyResponse", "api.PurchaseService.Buy"};
inline constexpr ServiceOperation kPurchaseArchive{"PurchaseArchive", "/purchase/archive",
                                                   "api.PurchaseArchiveRequest", "api.PurchaseArchiveResponse",
                                                   "api.PurchaseService.Archive"};
// Answers with PurchaseArchiveResponse, as PurchaseArchive does, so the response type alone does
// not tell which of the two was called.
inline constexpr ServiceOperation kPurchaseCheck{"PurchaseCheck", "/purchase/check", "api.PurchaseCheckRequest",
                                                 "api.PurchaseArchiveResponse", "api.PurchaseService.Check"};

// All nineteen operations in the order of the client's calls.
std::span<const ServiceOperation> ServiceTable();

// The operation posted to `path`, or null when no operation has that path.
const ServiceOperation* FindOperationByPath(std::string_view path);

}  // namespace api
