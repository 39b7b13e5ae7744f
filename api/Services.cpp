/*
 * Implements the server operations as thin wrappers around one coroutine. Each wrapper joins the
 * base address with the path from the service table, encodes its request and passes both strings
 * to Call, which awaits the transport and decodes the answer. The response type is given twice, as
 * the template argument here and as text in the table, and the compiler does not compare them, so
 * a change to one must be made in the other.
 */
#include "api/Services.h"

#include "api/MessageCodec.h"
#include "api/ServiceTable.h"

namespace api {

// The parameters are taken by value so that the coroutine frame owns them; references could dangle
// once the caller has moved on. The template is private and defined here, so its instantiations
// come from the operations below.
template <class Response>
engine::Task<Response> Services::Call(std::string url, std::string body) {
  // The answer is kept in a local because Parse reads it through a string_view. Nothing after this
  // await uses a member, so the object is not needed for the decoding.
  const std::string answer = co_await Send(std::move(url), std::move(body));
  // A ParseError thrown here comes out of the caller's await, like an exception from Send.
  co_return Parse<Response>(answer);
}

// The operations are no coroutines themselves: the address and the encoding
// are made at once, while the caller's request is certainly alive.
engine::Task<AccountLoginResponse> Services::AccountLogin(const AccountLoginRequest& request) {
  return Call<AccountLoginResponse>(m_current_url + std::string(kAccountLogin.path), Encode(request));
}
engine::Task<DefaultResponse> Services::AccountPropsUpdate(const AccountPropsRequest& request) {
  return Call<DefaultResponse>(m_current_url + std::string(kAccountPropsUpdate.path), Encode(request));
}
engine::Task<AccountPropsGetResponse> Services::AccountPropsGet(const AccountPropsGetRequest& request) {
  return Call<AccountPropsGetResponse>(m_current_url + std::string(kAccountPropsGet.path), Encode(request));
}
engine::Task<MasterDataResponse> Services::AccountMasterData(const MasterDataRequest& request) {
  return Call<MasterDataResponse>(m_current_url + std::string(kAccountMasterData.path), Encode(request));
}
engine::Task<AccountCheckResponse> Services::AccountCheck(const AccountCheckRequest& request) {
  return Call<AccountCheckResponse>(m_current_url + std::string(kAccountCheck.path), Encode(request));
}
engine::Task<DefaultResponse> Services::AccountPing(const PingRequest& request) {
  return Call<DefaultResponse>(m_current_url + std::string(kAccountPing.path), Encode(request));
}
engine::Task<PresentListResponse> Services::PresentList(const PresentListRequest& request) {
  return Call<PresentListResponse>(m_current_url + std::string(kPresentList.path), Encode(request));
}
engine::Task<PresentListResponse> Services::PresentOpen(const PresentOpenRequest& request) {
  // Decoded as PresentListResponse, as the table states for this path.
  return Call<PresentListResponse>(m_current_url + std::string(kPresentOpen.path), Encode(request));
}
engine::Task<UserInfoResponse> Services::UserInfo(const UserInfoRequest& request) {
  return Call<UserInfoResponse>(m_current_url + std::string(kUserInfo.path), Encode(request));
}
engine::Task<UserInfoResponse> Services::UserUpdate(const UserUpdateRequest& request) {
  return Call<UserInfoResponse>(m_current_url + std::string(kUserUpdate.path), Encode(request));
}
engine::Task<UserHomeResponse> Services::UserHome(const UserHomeRequest& request) {
  return Call<UserHomeResponse>(m_current_url + std::string(kUserHome.path), Encode(request));
}
engine::Task<FriendSearchResponse> Services::FriendSearch(const FriendSearchRequest& request) {
  return Call<FriendSearchResponse>(m_current_url + std::string(kFriendSearch.path), Encode(request));
}
engine::Task<FriendListResponse> Services::FriendList(const FriendListRequest& request) {
  return Call<FriendListResponse>(m_current_url + std::string(kFriendList.path), Encode(request));
}
engine::Task<DefaultResponse> Services::FriendUpdate(const FriendUpdateRequest& request) {
  return Call<DefaultResponse>(m_current_url + std::string(kFriendUpdate.path), Encode(request));
}
engine::Task<DebugCommandResponse> Services::DebugCommand(const DebugCommandRequest& request) {
  return Call<DebugCommandResponse>(m_current_url + std::string(kDebugCommand.path), Encode(request));
}
engine::Task<PurchaseListResponse> Services::PurchaseList(const PurchaseListRequest& request) {
  return Call<PurchaseListResponse>(m_current_url + std::string(kPurchaseList.path), Encode(request));
}
engine::Task<PurchaseBuyResponse> Services::PurchaseBuy(const PurchaseBuyRequest& request) {
  return Call<PurchaseBuyResponse>(m_current_url + std::string(kPurchaseBuy.path), Encode(request));
}
engine::Task<PurchaseArchiveResponse> Services::PurchaseArchive(const PurchaseArchiveRequest& request) {
  return Call<PurchaseArchiveResponse>(m_current_url + std::string(kPurchaseArchive.path), Encode(request));
}
engine::Task<PurchaseArchiveResponse> Services::PurchaseCheck(const PurchaseCheckRequest& request) {
  // The response type is that of PurchaseArchive, matching the table entry of this operation.
  return Call<PurchaseArchiveResponse>(m_current_url + std::string(kPurchaseCheck.path), Encode(request));
}

}  // namespace api
