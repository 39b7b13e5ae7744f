#pragma once
// The single gateway between the game and its game server. It derives the server addresses, posts every
// request message one at a time (a semaphore of one) through the engine's HTTP client with the common
// headers, keeps the request token from the head of every answer (error answers included), checks the
// common part of the answers and raises every failure to the caller: NetException for a code the server
// reported, NetTransportError for a transfer that failed, the decoder's ParseError for a body that does
// not decode. It shows no dialogs; callers turn failures into the retry or offline dialogs.
//
// It also fetches plain files and texts by address for the downloaders (GetData, GetText,
// DownloadFile); those do not take the semaphore. Addresses that come from the server are only ever
// http or https; a local "file://" address is read only when the caller says it made the address itself.
//
// The request token and the device identifiers are secrets: they never reach the log.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/Messages.h"
#include "api/Services.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "engine/net/HttpClient.h"
#include "foundation/core/DateTime.h"
#include "foundation/persistence/SaveDataContracts.h"
#include "engine/AsyncSemaphore.h"
#include "net/MstHash.h"
#include "net/NetCollaborators.h"
#include "net/NetException.h"
#include "net/SaveDataMapping.h"

namespace net {

class NetManager : public api::Services {
 public:
  enum class SNSProvider { NONE = 0, FACEBOOK = 1, GOOGLE = 2, LINE = 3, TWITTER = 4, APPLE = 5 };
  struct ProviderData {
    SNSProvider provider = SNSProvider::NONE;
    std::optional<std::string> id;
    bool operator==(const ProviderData&) const = default;
  };
  enum class PresentBoxType { PRESENTBOX = 0, LOGINBONUS = 1 };
  struct PresentEntry {
    int m_id = 0;
    std::string m_title;
    std::string m_description;
    foundation::DateTime m_timestamp;
    foundation::DateTime m_timelimit;
    api::ItemData m_itemData;
    explicit PresentEntry(const api::PresentData& data);
  };
  // Where an address for GetData/GetText/DownloadFile came from: only the game's own addresses may be local.
  enum class AddressOrigin { Server, Local };

  static constexpr const char* savekey_publicId = "publicId";
  static constexpr const char* savekey_RequestToken = "RequestToken";
  static constexpr int kMaxLoginRedirects = 5;
  // Largest answer body accepted from the game server.
  static constexpr std::size_t kMaxAnswerBytes = 32u << 20;

  int short_timeout = 30;
  int long_timeout = 60;
  int m_timeout = 0;

  static NetManager* Instance();

  // ---- addresses ----
  std::string ServerUrl() const;
  const std::string& OverwriteHost() const { return m_overwriteHost; }
  void SetOverwriteHost(std::string host) { m_overwriteHost = std::move(host); }
  std::string GetInformationHost() const;
  std::optional<std::string> GetResourceUrl() const;
  bool IsDummy();
  bool IsLogin();

  // ---- the shared sending road ----
  void AddHttpHeader(engine::HttpRequest& request) const;
  api::CommonRequest CreateCommonHeader() const;
  static void CheckCommonHeader(const api::CommonResponse& head);
  engine::Task<std::string> Send(std::string url, std::string body) override;

  engine::Task<std::optional<std::string>> GetData(std::string url,
                                                   std::shared_ptr<engine::HttpDownloadHandler> downloadHandler = {},
                                                   std::function<void(double)> progress = {},
                                                   AddressOrigin origin = AddressOrigin::Server);
  engine::Task<std::string> GetText(std::string url, std::function<void(double)> progress = {},
                                    AddressOrigin origin = AddressOrigin::Server);
  engine::Task<void> DownloadFile(std::string url, std::string path, std::function<void(double)> progress = {},
                                  AddressOrigin origin = AddressOrigin::Server);

  // ---- login and account ----
  static std::string PublicId();
  static void SetPublicId(const std::optional<std::string>& value);
  bool IsSaveDataExpired() const { return m_IsSaveDataExpired; }
  int OrgPuzzleLevel() const { return m_orgPuzzleLevel; }
  int OrgCoinCount() const { return m_orgCoinCount; }
  bool IsSuperUser() const { return m_isSuperUser; }
  bool IsDeveloper() const { return m_isDeveloper; }
  const std::map<std::string, MstHash>& MasterdataHash() const { return m_MasterdataHash; }

  engine::Task<void> DoLogin(bool isFirstPlay);
  engine::Task<bool> Ping();
  engine::Task<ProviderData> CheckDeviceConnected();
  engine::Task<ProviderData> GetCurrentProvider();
  std::string GetLoginUrl(SNSProvider provider) const;
  std::string GetAddAuthUrl(SNSProvider provider) const;
  engine::Task<api::UserHomeResponse> CheckInformation(bool SendHeart);
  engine::Task<void> GetMasterdataTable();

  // ---- save data ----
  engine::Task<bool> SendSaveData(foundation::SaveUploadData datas);
  engine::Task<void> SendSaveData(std::string key, foundation::SaveUploadValue value);
  engine::Task<std::map<std::string, std::string>> RecvSaveData(std::vector<std::string> keys);
  engine::Task<std::map<std::string, std::string>> RecvSaveData();
  engine::Task<std::optional<std::string>> RecvSaveData(std::string key);

  // ---- friends, presents, products, purchases ----
  engine::Task<std::vector<PresentEntry>> GetPresentList(PresentBoxType type);
  engine::Task<std::vector<api::SupportAccount>> SearchFriend(std::string publicId);
  engine::Task<std::vector<api::SupportAccount>> SearchFriendRandom();
  engine::Task<std::vector<api::SupportAccount>> GetFriendList(api::FriendStatus status);
  engine::Task<bool> SetFriendStatus(std::int64_t friendId, api::FriendStatus status);
  engine::Task<std::vector<api::ProductItem>> GetProductList(api::PurchaseListRequest::Age age);
  engine::Task<bool> GetPurchaseArchive();
  engine::Task<bool> SendReceipt(std::string receipt, std::string productId, double price);
  engine::Task<std::vector<std::string>> DoPurchase(std::string productID);
  engine::Task<std::vector<std::string>> RestorePurchase();
  engine::Task<std::string> SendDebugCommand(std::string command);

  // Tests and the developer tools read the token's presence, never its value through the log.
  const std::string& RequestToken() const { return m_RequestToken; }
  void Init();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::string RequestTokenFromPrefs() const;
  void StoreToken(const std::string& token);
  engine::Task<api::AccountLoginResponse> PostLogin(const api::AccountLoginRequest& request);
  api::AccountLoginRequest MakeLoginRequest() const;
  void SetupWallet(const google::protobuf::RepeatedPtrField<api::Purchase>& list) const;
  IPurchaseManager* Purchases();
  engine::HttpClient& Client() const;

  std::string m_overwriteHost;
  engine::AsyncSemaphore m_sem{1, 1};
  std::string m_RequestToken;
  bool m_IsSaveDataExpired = false;
  int m_orgPuzzleLevel = 0;
  int m_orgCoinCount = 0;
  std::map<std::string, MstHash> m_MasterdataHash;
  IPurchaseManager* m_purchase = nullptr;
  bool m_isSuperUser = false;
  bool m_isDeveloper = false;
  std::shared_ptr<foundation::ISaveDataNetwork> m_saveDataNetwork;
};

// The provider named by a server answer ("facebook", "google", "line", "twitter"); NONE otherwise.
NetManager::SNSProvider ProviderFromName(const std::string& name);
// True for an absolute http or https address with a host.
bool IsWebAddress(const std::string& url);

}  // namespace net
