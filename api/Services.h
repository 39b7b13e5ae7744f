#pragma once

#include <string>

#include "api/Messages.h"
#include "engine/Component.h"
#include "engine/Task.h"

namespace api {

// Turns each operation of the game server into one awaitable call: the
// request is encoded, posted through Send to the API base address followed
// by the operation's path, and the answer is decoded as the operation's
// response type. The transport is the one abstract operation; the network
// layer implements it (posting, retries, the check of the response head).
//
// Failures pass through unchanged: whatever Send throws, and ParseError for
// an answer that is not a valid encoding of the response type. Nothing is
// caught, retried or logged here.
//
// Each call forms its address and encodes its request before it first
// suspends, so the request may be a temporary and a later SetCurrentUrl does
// not change a call already made; once Send is called, the call no longer
// touches this object, so only Send's own waiting decides what may outlive it.
//
// A scene component, because the network layer that implements it lives in
// the scene as its one long-lived instance.
class Services : public engine::Component {
 public:
  // The base of every request address, e.g. "https://host/api"; starts empty.
  const std::string& CurrentUrl() const { return m_current_url; }
  void SetCurrentUrl(std::string url) { m_current_url = std::move(url); }

  // Posts `body` to `url` and completes with the whole body of the answer.
  virtual engine::Task<std::string> Send(std::string url, std::string body) = 0;

  virtual engine::Task<AccountLoginResponse> AccountLogin(const AccountLoginRequest& request);
  virtual engine::Task<DefaultResponse> AccountPropsUpdate(const AccountPropsRequest& request);
  virtual engine::Task<AccountPropsGetResponse> AccountPropsGet(const AccountPropsGetRequest& request);
  virtual engine::Task<MasterDataResponse> AccountMasterData(const MasterDataRequest& request);
  virtual engine::Task<AccountCheckResponse> AccountCheck(const AccountCheckRequest& request);
  virtual engine::Task<DefaultResponse> AccountPing(const PingRequest& request);
  virtual engine::Task<PresentListResponse> PresentList(const PresentListRequest& request);
  virtual engine::Task<PresentListResponse> PresentOpen(const PresentOpenRequest& request);
  virtual engine::Task<UserInfoResponse> UserInfo(const UserInfoRequest& request);
  virtual engine::Task<UserInfoResponse> UserUpdate(const UserUpdateRequest& request);
  virtual engine::Task<UserHomeResponse> UserHome(const UserHomeRequest& request);
  virtual engine::Task<FriendSearchResponse> FriendSearch(const FriendSearchRequest& request);
  virtual engine::Task<FriendListResponse> FriendList(const FriendListRequest& request);
  virtual engine::Task<DefaultResponse> FriendUpdate(const FriendUpdateRequest& request);
  virtual engine::Task<DebugCommandResponse> DebugCommand(const DebugCommandRequest& request);
  virtual engine::Task<PurchaseListResponse> PurchaseList(const PurchaseListRequest& request);
  virtual engine::Task<PurchaseBuyResponse> PurchaseBuy(const PurchaseBuyRequest& request);
  virtual engine::Task<PurchaseArchiveResponse> PurchaseArchive(const PurchaseArchiveRequest& request);
  virtual engine::Task<PurchaseArchiveResponse> PurchaseCheck(const PurchaseCheckRequest& request);

 protected:
  std::string m_current_url;

 private:
  template <class Response>
  engine::Task<Response> Call(std::string url, std::string body);
};

}  // namespace api
