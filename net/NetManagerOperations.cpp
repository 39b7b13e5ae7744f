// The server operations of the network manager: login and account, save data, friends, presents,
// products and purchases. Each posts one request through the shared sending road, checks the common
// part of the answer and turns it into what the screen needs; failures are logged (by name of the
// operation only, never with the token or the device id) and raised again, none is retried.
#include <fmt/format.h>

#include "api/MessageCodec.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "foundation/appstate/AppData.h"
#include "foundation/core/JsonNode.h"
#include "foundation/persistence/Crypt.h"
#include "foundation/persistence/CryptPlayerPrefs.h"
#include "foundation/persistence/SaveData.h"
#include "net/NetManager.h"
#include "net/NetSettings.h"

namespace net {
namespace {

// Null without a current engine or a registered service; callers decide whether that is a failure.
template <class T>
T* Service() {
  return engine::Engine::HasCurrent() ? engine::Engine::Current().GetService<T>() : nullptr;
}

// A code reported by the server is logged with its number, any other failure by its text alone.
// Callers raise the failure again afterwards.
void LogFailure(const char* operation, const std::exception& e) {
  if (auto* ne = dynamic_cast<const NetException*>(&e))
    engine::Log::Error("NetManager.{}: server error {}: {}", operation, ne->Code(), ne->what());
  else
    engine::Log::Error("NetManager.{}: {}", operation, e.what());
}

// The search text must not be empty, as an empty one matches everywhere and the loop would not
// end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
    text.replace(pos, from.size(), to);
  return text;
}

// Percent-encodes each byte outside the unreserved characters of a URL: "+" becomes "%2B" and a
// UTF-8 "é" becomes "%C3%A9". The unsigned type is needed by isalnum and keeps the hex form at two
// digits.
std::string UrlEscape(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
    else out += fmt::format("%{:02X}", c);
  }
  return out;
}

// A provider without a case here, such as APPLE or NONE, adds no target to the address.
const char* ProviderTarget(NetManager::SNSProvider provider) {
  switch (provider) {
    case NetManager::SNSProvider::FACEBOOK: return "&target=facebook";
    case NetManager::SNSProvider::GOOGLE: return "&target=google";
    case NetManager::SNSProvider::LINE: return "&target=line";
    case NetManager::SNSProvider::TWITTER: return "&target=twitter";
    default: return "";
  }
}

foundation::DateTime FromTimestamp(const google::protobuf::Timestamp& t) {
  return foundation::FromUnixTime(t.seconds(), t.nanos());
}

// Copies the elements, because the answer that owns the list ends with the calling coroutine.
template <class T>
std::vector<T> ToVector(const google::protobuf::RepeatedPtrField<T>& list) {
  return std::vector<T>(list.begin(), list.end());
}

}  // namespace

// Copies everything out of the message, so an entry stays valid after the answer is gone. A time
// the server left out reads as zero seconds, the protobuf default.
NetManager::PresentEntry::PresentEntry(const api::PresentData& data)
    : m_id(data.present_id()),
      m_title(data.title()),
      m_description(data.description()),
      m_timestamp(FromTimestamp(data.create_time())),
      m_timelimit(FromTimestamp(data.expire_time())),
      m_itemData(data.itemdata()) {}

// The list replaces nothing when no wallet is registered: that is noted in the log and the
// operation still succeeds.
void NetManager::SetupWallet(const google::protobuf::RepeatedPtrField<api::Purchase>& list) const {
  if (auto* wallet = Service<IWalletSetup>()) wallet->Setup(ToVector(list));
  else engine::Log::Debug("NetManager: no wallet to set up from the purchase list");
}

// ---- login and account ----

api::AccountLoginRequest NetManager::MakeLoginRequest() const {
  api::AccountLoginRequest request;
  *request.mutable_head() = CreateCommonHeader();
  const std::string publicId = PublicId();
  // An unknown id is sent as an empty field, not as the encryption of an empty text, so that the
  // request plainly carries no id.
  request.set_public_id(publicId.empty() ? std::string() : foundation::Crypt::Encrypt(publicId));
  request.set_device_id(foundation::Crypt::Encrypt(UIID::get()));
  return request;
}

// Posts the login, follows redirects to the final host, takes over the account's id, levels and
// rights, then loads the master-data table and the purchase archive. The login counts as done when
// all of these succeed; a failure in any of them clears the token in memory and the public id.
engine::Task<void> NetManager::DoLogin(bool isFirstPlay) {
  (void)isFirstPlay;  // the exchange is the same for a first start
  IsDummy();
  // Holds for the redirected logins as well; GetMasterdataTable sets it back to zero afterwards.
  m_timeout = 10;
  // The stored token goes out with the login request. Send replaces it when the answer carries a
  // new one.
  m_RequestToken = RequestTokenFromPrefs();
  try {
    const api::AccountLoginRequest request = MakeLoginRequest();
    engine::Task<api::AccountLoginResponse> first = AccountLogin(request);
    api::AccountLoginResponse answer = co_await first;
    int redirects = 0;
    // Each redirect repeats the same request at the named host. With the limit of 5, five
    // redirects are followed and a sixth raises the error.
    while (!answer.redirect_host().empty()) {
      const std::string host = answer.redirect_host();
      if (++redirects > kMaxLoginRedirects) throw NetTransportError("the login was redirected too many times");
      // Checked before the host is taken over, because the requests that follow, with the token
      // and device id, go to it.
      if (!IsWebAddress(host)) throw NetTransportError("the login redirect names no http or https host");
      SetOverwriteHost(host);
      // The request address is not derived anew by itself, so it must be set before the login is
      // repeated.
      SetCurrentUrl(ServerUrl() + "/api");
      if (auto* config = Service<IStaticHostConfig>()) config->SetOverwriteHost(ReplaceAll(host, "api", "static"));
      engine::Task<api::AccountLoginResponse> again = AccountLogin(request);
      answer = co_await again;
    }
    // Just the last answer is checked here; a negative code in an earlier one was already raised
    // by Send.
    CheckCommonHeader(answer.head());
    SetPublicId(answer.public_id());
    m_IsSaveDataExpired = answer.is_savedata_expired() != 0;
    // Without this check a missing summary would read as zero coins and level zero, the protobuf
    // defaults.
    if (!answer.has_player_summary()) throw NetTransportError("the login answer carries no player summary");
    m_orgCoinCount = answer.player_summary().coin_count();
    m_orgPuzzleLevel = answer.player_summary().puzzle_level();
    // The server's copy counts as newer too when the device's own is lost, or stands at a lower level than
    // the server's: the server cannot know of either, and an upload would put the older data over its copy.
    if (foundation::SaveData::Instance().HasLostRecords()) m_IsSaveDataExpired = true;
    // Equal levels leave the flag as it stands. With server level 12, a device at 12 changes
    // nothing and a device at 9 sets it. Without application data the comparison is skipped.
    if (auto* app = foundation::AppData::TryInstance(); app && m_orgPuzzleLevel > app->PuzzleLevel())
      m_IsSaveDataExpired = true;
    // An administrator gets both rights, a staff member the developer right alone.
    if (answer.status() == api::AccountLoginResponse::ADMIN) {
      m_isSuperUser = true;
      m_isDeveloper = true;
    } else if (answer.status() == api::AccountLoginResponse::STAFF) {
      m_isDeveloper = true;
    }
    // Awaited inside the try block, so a failure here undoes the login as well. Both requests need
    // the token that the login answer brought.
    engine::Task<void> table = GetMasterdataTable();
    co_await table;
    engine::Task<bool> archive = GetPurchaseArchive();
    co_await archive;
  } catch (const engine::OperationCanceledException&) {
    // Cancellation can mean that the manager was destroyed during the await, so this branch must
    // touch no member. It also leaves the public id alone and logs nothing.
    throw;
  } catch (const std::exception& e) {
    // Clears the token in memory, so IsLogin turns false. The copy in the preferences stays, and
    // the next DoLogin reads it again.
    m_RequestToken.clear();
    SetPublicId(std::nullopt);
    LogFailure("DoLogin", e);
    throw;
  }
}

// Without a token it answers false and sends nothing. A failed request is raised, not reported as
// false.
engine::Task<bool> NetManager::Ping() {
  if (!IsLogin()) co_return false;
  m_timeout = 10;
  try {
    api::PingRequest request;
    *request.mutable_head() = CreateCommonHeader();
    engine::Task<api::DefaultResponse> call = AccountPing(request);
    const api::DefaultResponse answer = co_await call;
    CheckCommonHeader(answer.head());
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    LogFailure("Ping", e);
    throw;
  }
  // Asked again because another operation may have cleared the token while the ping was under way.
  co_return IsLogin();
}

engine::Task<NetManager::ProviderData> NetManager::CheckDeviceConnected() {
  IsDummy();
  // With the token cleared, Send adds no Authorization header and the device id alone identifies
  // the caller. The manager counts as not logged in afterwards unless the answer brings a token.
  m_RequestToken.clear();
  m_timeout = 0;
  api::AccountCheckRequest request;
  *request.mutable_head() = CreateCommonHeader();
  request.set_device_id(foundation::Crypt::Encrypt(UIID::get()));
  engine::Task<api::AccountCheckResponse> call = AccountCheck(request);
  const api::AccountCheckResponse answer = co_await call;
  CheckCommonHeader(answer.head());
  ProviderData data;
  // An empty public id means no account for this device, and the result keeps NONE and no id. With
  // an account the id is filled even if the provider's name is unknown.
  if (!answer.public_id().empty()) {
    data.provider = ProviderFromName(answer.provider());
    data.id = fmt::format("{}", answer.provider_id());
  }
  co_return data;
}

engine::Task<NetManager::ProviderData> NetManager::GetCurrentProvider() {
  IsDummy();
  m_timeout = 0;
  ProviderData data;
  try {
    api::AccountPropsGetRequest request;
    *request.mutable_head() = CreateCommonHeader();
    request.set_prop_type(api::PROPTYPE_PROVIDER);
    engine::Task<api::AccountPropsGetResponse> call = AccountPropsGet(request);
    const api::AccountPropsGetResponse answer = co_await call;
    CheckCommonHeader(answer.head());
    // The property's value is itself JSON text, an object with "provider" and "id". Text that does
    // not parse ends in the catch blocks below like any other failure.
    const foundation::JsonNode value = foundation::JsonNode::Parse(answer.value());
    // A value that is not an object leaves the default result, NONE without an id. Missing or null
    // members are skipped one by one, so an id can come back without a provider.
    if (value.AsDictionary()) {
      if (value.ContainsKey("provider") && !value["provider"].IsNone())
        data.provider = ProviderFromName(value["provider"].TextForm());
      if (value.ContainsKey("id") && !value["id"].IsNone()) data.id = value["id"].TextForm();
    }
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    LogFailure("GetCurrentProvider", e);
    throw;
  }
  co_return data;
}

// The address carries the encrypted device id, so it must stay out of the log. Escaping keeps
// characters such as "+" and "&" in it from being read as part of the query.
std::string NetManager::GetLoginUrl(SNSProvider provider) const {
  return ServerUrl() + "/auth/?deviceId=" + UrlEscape(foundation::Crypt::Encrypt(UIID::get())) +
         ProviderTarget(provider);
}

// Contains the request token itself and is to be handled as a secret. It needs an earlier login;
// before that the token part is empty.
std::string NetManager::GetAddAuthUrl(SNSProvider provider) const {
  return ServerUrl() + "/auth/?token=" + UrlEscape(m_RequestToken) + ProviderTarget(provider);
}

engine::Task<api::UserHomeResponse> NetManager::CheckInformation(bool SendHeart) {
  IsDummy();
  m_timeout = 0;
  api::UserHomeResponse answer;
  try {
    api::UserHomeRequest request;
    *request.mutable_head() = CreateCommonHeader();
    request.set_send_heart(SendHeart);
    engine::Task<api::UserHomeResponse> call = UserHome(request);
    answer = co_await call;
    CheckCommonHeader(answer.head());
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    // Forgets the public id when the home request fails. The token is kept, so IsLogin still
    // answers true.
    SetPublicId(std::nullopt);
    LogFailure("CheckInformation", e);
    throw;
  }
  // Outside the try block on purpose of the flow: a failing table is logged by its own operation
  // and raised, but does not clear the public id. The home answer is returned after the table is
  // complete.
  engine::Task<void> table = GetMasterdataTable();
  co_await table;
  co_return answer;
}

engine::Task<void> NetManager::GetMasterdataTable() {
  // Emptied before the request, so MasterdataHash shows no entries while the answer is pending or
  // after the request failed.
  m_MasterdataHash = {};
  m_timeout = 0;
  try {
    api::MasterDataRequest request;
    *request.mutable_head() = CreateCommonHeader();
    engine::Task<api::MasterDataResponse> call = AccountMasterData(request);
    const api::MasterDataResponse answer = co_await call;
    CheckCommonHeader(answer.head());
    for (const auto& entry : answer.master_data()) {
      // Names must be unique, since they are the keys of the table. emplace leaves an existing
      // entry alone and reports false, which is raised here; the entries read before the duplicate
      // stay in the table.
      if (!m_MasterdataHash.emplace(entry.name(), MstHash{entry.hash(), entry.url(), entry.size()}).second)
        throw std::invalid_argument(fmt::format("the master-data table names \"{}\" twice", entry.name()));
    }
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    LogFailure("GetMasterdataTable", e);
    throw;
  }
}

// ---- save data ----

engine::Task<bool> NetManager::SendSaveData(foundation::SaveUploadData datas) {
  IsDummy();
  m_timeout = 0;
  try {
    api::UserUpdateRequest request;
    *request.mutable_head() = CreateCommonHeader();
    // The shared mapping turns each save value into the text the server stores, so both upload
    // overloads produce the same form.
    for (auto& [key, value] : MakeUploadProperties(datas)) {
      api::UserProperty* p = request.add_property_list();
      p->set_key(key);
      p->set_value(value);
    }
    engine::Task<api::UserInfoResponse> call = UserUpdate(request);
    const api::UserInfoResponse answer = co_await call;
    CheckCommonHeader(answer.head());
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    LogFailure("SendSaveData", e);
    throw;
  }
  // Reached after an accepted upload alone, when the server's copy no longer counts as the newer
  // one. A failed upload leaves the flag as it was.
  m_IsSaveDataExpired = false;
  co_return true;
}

// Wraps the single value in a map and uses the overload above, which does the logging and clears
// the expired flag.
engine::Task<void> NetManager::SendSaveData(std::string key, foundation::SaveUploadValue value) {
  foundation::SaveUploadData datas;
  datas.emplace(std::move(key), std::move(value));
  engine::Task<bool> send = SendSaveData(std::move(datas));
  co_await send;
}

engine::Task<std::map<std::string, std::string>> NetManager::RecvSaveData(std::vector<std::string> keys) {
  IsDummy();
  m_timeout = 0;
  std::map<std::string, std::string> result;
  try {
    api::UserInfoRequest request;
    *request.mutable_head() = CreateCommonHeader();
    // An empty list adds no key to the request; the overload without parameters relies on that.
    for (auto& k : keys) request.add_key_list(k);
    engine::Task<api::UserInfoResponse> call = UserInfo(request);
    const api::UserInfoResponse answer = co_await call;
    CheckCommonHeader(answer.head());
    result = MakeDownloadTexts(answer.property_list());
    // Cleared once the answer has been converted, before the archive is fetched. If the archive
    // then fails, the call throws and the texts are not returned, but the flag stays cleared.
    m_IsSaveDataExpired = false;
    engine::Task<bool> archive = GetPurchaseArchive();
    co_await archive;
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    LogFailure("RecvSaveData", e);
    throw;
  }
  co_return result;
}

engine::Task<std::map<std::string, std::string>> NetManager::RecvSaveData() {
  return RecvSaveData(std::vector<std::string>{});
}

// The key is taken by value because it is needed again after the await. No value means the server
// sent nothing for the key, which differs from an empty text.
engine::Task<std::optional<std::string>> NetManager::RecvSaveData(std::string key) {
  engine::Task<std::map<std::string, std::string>> all = RecvSaveData(std::vector<std::string>{key});
  const std::map<std::string, std::string> texts = co_await all;
  auto it = texts.find(key);
  if (it == texts.end()) co_return std::nullopt;
  co_return it->second;
}

// ---- friends, presents, products, purchases ----

engine::Task<std::vector<NetManager::PresentEntry>> NetManager::GetPresentList(PresentBoxType type) {
  // Raised before anything is sent. The code comes from the client here, and FailureReason shows
  // it like a server code.
  if (!IsLogin()) throw NetException(9999, "not logged in");
  m_timeout = 0;
  std::vector<PresentEntry> entries;
  try {
    api::PresentListRequest request;
    *request.mutable_head() = CreateCommonHeader();
    // Any type but LOGINBONUS asks for the ordinary present box.
    request.set_type(type == PresentBoxType::LOGINBONUS ? api::LOGINBONUS : api::PRESENT);
    // One page is requested, the one numbered 0, and the result holds the entries of that page.
    request.set_page(0);
    engine::Task<api::PresentListResponse> call = PresentList(request);
    const api::PresentListResponse answer = co_await call;
    CheckCommonHeader(answer.head());
    for (const auto& p : answer.list()) entries.emplace_back(p);
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    // Forgets the public id on failure, as CheckInformation does.
    SetPublicId(std::nullopt);
    LogFailure("GetPresentList", e);
    throw;
  }
  co_return entries;
}

engine::Task<std::vector<api::SupportAccount>> NetManager::SearchFriend(std::string publicId) {
  IsDummy();
  m_timeout = 0;
  try {
    api::FriendSearchRequest request;
    *request.mutable_head() = CreateCommonHeader();
    request.set_public_id(publicId);
    engine::Task<api::FriendSearchResponse> call = FriendSearch(request);
    const api::FriendSearchResponse answer = co_await call;
    CheckCommonHeader(answer.head());
    co_return ToVector(answer.list());
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    LogFailure("SearchFriend", e);
    throw;
  }
}

// The word "random" travels in the public id field of an ordinary friend search; there is no
// separate request for it.
engine::Task<std::vector<api::SupportAccount>> NetManager::SearchFriendRandom() { return SearchFriend("random"); }

engine::Task<std::vector<api::SupportAccount>> NetManager::GetFriendList(api::FriendStatus status) {
  IsDummy();
  m_timeout = 0;
  try {
    api::FriendListRequest request;
    *request.mutable_head() = CreateCommonHeader();
    request.set_status(status);
    engine::Task<api::FriendListResponse> call = FriendList(request);
    const api::FriendListResponse answer = co_await call;
    CheckCommonHeader(answer.head());
    co_return ToVector(answer.list());
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    LogFailure("GetFriendList", e);
    throw;
  }
}

// Answers true once the server has accepted the new status. A refusal arrives as an exception, so
// callers must catch instead of testing for false.
engine::Task<bool> NetManager::SetFriendStatus(std::int64_t friendId, api::FriendStatus status) {
  IsDummy();
  m_timeout = 0;
  try {
    api::FriendUpdateRequest request;
    *request.mutable_head() = CreateCommonHeader();
    request.set_friend_user_id(friendId);
    request.set_status(status);
    engine::Task<api::DefaultResponse> call = FriendUpdate(request);
    const api::DefaultResponse answer = co_await call;
    CheckCommonHeader(answer.head());
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    LogFailure("SetFriendStatus", e);
    throw;
  }
  co_return true;
}

engine::Task<std::vector<api::ProductItem>> NetManager::GetProductList(api::PurchaseListRequest::Age age) {
  IsDummy();
  m_timeout = 0;
  try {
    api::PurchaseListRequest request;
    *request.mutable_head() = CreateCommonHeader();
    request.set_age(age);
    engine::Task<api::PurchaseListResponse> call = PurchaseList(request);
    const api::PurchaseListResponse answer = co_await call;
    CheckCommonHeader(answer.head());
    // The answer carries purchases beside the products, so listing the products also rebuilds the
    // wallet. This happens before the list is returned.
    SetupWallet(answer.purchase_list());
    co_return ToVector(answer.product_list());
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    LogFailure("GetProductList", e);
    throw;
  }
}

// Fetches the purchases for the wallet alone; its true result says just that nothing failed.
// DoLogin and RecvSaveData await it as their last step, so its failure becomes theirs and is
// logged under both names.
engine::Task<bool> NetManager::GetPurchaseArchive() {
  IsDummy();
  m_timeout = 0;
  try {
    api::PurchaseArchiveRequest request;
    *request.mutable_head() = CreateCommonHeader();
    engine::Task<api::PurchaseArchiveResponse> call = PurchaseArchive(request);
    const api::PurchaseArchiveResponse answer = co_await call;
    CheckCommonHeader(answer.head());
    SetupWallet(answer.purchase_list());
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    LogFailure("GetPurchaseArchive", e);
    throw;
  }
  co_return true;
}

engine::Task<bool> NetManager::SendReceipt(std::string receipt, std::string productId, double price) {
  IsDummy();
  m_timeout = 0;
  try {
    api::PurchaseBuyRequest request;
    *request.mutable_head() = CreateCommonHeader();
    request.set_receipt(receipt);
    request.set_product_id(productId);
    request.set_price(static_cast<std::int32_t>(price));  // the fraction is dropped
    engine::Task<api::PurchaseBuyResponse> call = PurchaseBuy(request);
    const api::PurchaseBuyResponse answer = co_await call;
    CheckCommonHeader(answer.head());
    // Rebuilds the wallet from the answer to the receipt, so no separate archive request is needed
    // after it.
    SetupWallet(answer.purchase_list());
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    LogFailure("SendReceipt", e);
    throw;
  }
  co_return true;
}

// Asks the server first whether the product may be bought, then lets the store deliver what is
// still pending, and buys last. The result holds the pending deliveries followed by the new ones,
// so it can name products other than the one asked for.
engine::Task<std::vector<std::string>> NetManager::DoPurchase(std::string productID) {
  IsDummy();
  m_timeout = 0;
  std::vector<std::string> result;
  try {
    api::PurchaseCheckRequest request;
    *request.mutable_head() = CreateCommonHeader();
    request.set_product_id(productID);
    engine::Task<api::PurchaseArchiveResponse> call = PurchaseCheck(request);
    const api::PurchaseArchiveResponse answer = co_await call;
    // A refusal by the server ends the purchase here, before the store is contacted.
    CheckCommonHeader(answer.head());
    IPurchaseManager* store = Purchases();
    if (!store) throw NetException(9999, "the store is not available");
    // Awaited before the new purchase starts, so earlier items are delivered first and stand first
    // in the result.
    engine::Task<std::vector<std::string>> pending = store->SetupItems();
    std::vector<std::string> delivered = co_await pending;
    for (auto& id : delivered) result.push_back(std::move(id));
    engine::Task<std::vector<std::string>> bought = store->Purchase(productID);
    std::vector<std::string> purchased = co_await bought;
    for (auto& id : purchased) result.push_back(std::move(id));
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    LogFailure("DoPurchase", e);
    throw;
  }
  co_return result;
}

// Runs the store's delivery of pending items without starting a purchase. Its failures go to the
// caller without a log entry of this class.
engine::Task<std::vector<std::string>> NetManager::RestorePurchase() {
  IsDummy();
  m_timeout = 0;
  IPurchaseManager* store = Purchases();
  if (!store) throw NetException(9999, "the store is not available");
  engine::Task<std::vector<std::string>> delivered = store->SetupItems();
  co_return co_await delivered;
}

engine::Task<std::string> NetManager::SendDebugCommand(std::string command) {
  IsDummy();
  try {
    // Logs in briefly when no token is held: one request, without following a redirect or loading
    // the tables that DoLogin loads.
    if (!IsLogin()) {
      m_RequestToken = RequestTokenFromPrefs();
      const api::AccountLoginRequest login = MakeLoginRequest();
      engine::Task<api::AccountLoginResponse> call = AccountLogin(login);
      const api::AccountLoginResponse answer = co_await call;
      CheckCommonHeader(answer.head());
      // Send has stored any token the answer brought. If there is still none, the command is not
      // sent and the caller gets an empty text.
      if (!IsLogin()) co_return std::string();
    }
    api::DebugCommandRequest request;
    *request.mutable_head() = CreateCommonHeader();
    request.set_command(command);
    engine::Task<api::DebugCommandResponse> call = DebugCommand(request);
    const api::DebugCommandResponse answer = co_await call;
    CheckCommonHeader(answer.head());
    co_return answer.response();
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    LogFailure("SendDebugCommand", e);
    throw;
  }
}

}  // namespace net
