/*
 * Carries requests from the game to its server and keeps the state they share: the request token,
 * the host override, the timeout and the master-data table. Send waits for the single slot, posts
 * the body, stores a token found in the answer and raises failures before the next request may
 * start. GetData, GetText and DownloadFile check the address first and then transfer without that
 * slot. Each coroutine holds the life token across its awaits, because the manager can be
 * destroyed while a transfer runs. Awake must run before Instance answers this manager, and it
 * also registers the adapter through which save data reaches it.
 */
#include "net/NetManager.h"

#include <fmt/format.h>

#include <cctype>

#include "api/MessageCodec.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "foundation/core/Singleton.h"
#include "foundation/persistence/CryptPlayerPrefs.h"
#include "net/NetSettings.h"

namespace net {
namespace {

engine::Handle<NetManager> g_instance;

// The class-wide cached public id, kept per engine like the other plain singletons.
struct PublicIdCache {
  // No value means not read yet or cleared; PublicId then asks the preferences.
  std::optional<std::string> value;
};

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // An empty search text matches at every position, so the loop below would never end.
  if (from.empty()) return text;
  // Continues behind the inserted text, so a replacement that itself contains the search text is
  // not replaced again.
  for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
    text.replace(pos, from.size(), to);
  return text;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Looks the service up at each call and gives null when no engine is current, so callers have to
// test the result.
template <class T>
T* Service() {
  return engine::Engine::HasCurrent() ? engine::Engine::Current().GetService<T>() : nullptr;
}

// Shows the running indicator for the life of a request.
class RunningIconScope {
 public:
  RunningIconScope() {
    if (auto* icon = Service<IRunningIndicator>()) icon->Show();
  }
  // Looked up again instead of keeping the pointer from the constructor, because the service can
  // be removed while the request is awaited.
  ~RunningIconScope() {
    if (auto* icon = Service<IRunningIndicator>()) icon->Hide();
  }
  RunningIconScope(const RunningIconScope&) = delete;
  RunningIconScope& operator=(const RunningIconScope&) = delete;
};

// Called after an await and before any member is touched. The shared token outlives the manager,
// so it can still be read when the manager itself is gone.
void ThrowIfDead(const std::shared_ptr<engine::LifeToken>& life) {
  if (!life->alive) throw engine::OperationCanceledException();
}

// A failed transfer keeps its error kind. An HTTP error status goes out with the kind None, and
// FailureReason then chooses its text by the status.
[[noreturn]] void ThrowTransport(const engine::HttpResponse& r) {
  if (r.IsTransportError()) throw NetTransportError(r.errorText, r.status, r.error);
  throw NetTransportError(fmt::format("HTTP/1.1 {}", r.status), r.status);
}

// Hands the save data's uploads to the live manager; registered while the manager lives.
class SaveDataNetwork : public foundation::ISaveDataNetwork {
 public:
  explicit SaveDataNetwork(NetManager* manager) : m_manager(manager) {}
  bool IsOfflineMode() const override {
    auto* state = Service<IOfflineState>();
    return state && state->IsOfflineMode();
  }
  // Not a coroutine itself: with the manager gone it throws at the call, not when the task is
  // awaited.
  engine::Task<bool> SendSaveData(foundation::SaveUploadData datas) override {
    NetManager* m = m_manager.Get();
    if (!m) throw OfflineException("the network manager is gone");
    return m->SendSaveData(std::move(datas));
  }
  NetManager* manager() const { return m_manager.GetUnchecked(); }

 private:
  engine::Handle<NetManager> m_manager;
};

}  // namespace

bool IsWebAddress(const std::string& url) {
  std::size_t start = 0;
  if (StartsWithNoCase(url, "https://")) start = 8;
  else if (StartsWithNoCase(url, "http://")) start = 7;
  else return false;
  if (start >= url.size() || url[start] == '/' || url[start] == ':') return false;
  // Refuses spaces, line breaks and other control characters anywhere in the address. The unsigned
  // type keeps bytes above 0x7f from counting as negative and being refused with them.
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

// Names are compared exactly, upper and lower case included.
NetManager::SNSProvider ProviderFromName(const std::string& name) {
  if (name == "facebook") return NetManager::SNSProvider::FACEBOOK;
  if (name == "google") return NetManager::SNSProvider::GOOGLE;
  if (name == "line") return NetManager::SNSProvider::LINE;
  if (name == "twitter") return NetManager::SNSProvider::TWITTER;
  return NetManager::SNSProvider::NONE;
}

// ---- life ----

NetManager* NetManager::Instance() { return g_instance.Get(); }

// The first living manager becomes the instance; a later one leaves it in place. Likewise the save
// data adapter is registered when no other service holds that role.
void NetManager::Awake() {
  if (!g_instance.Get()) g_instance = this;
  auto* engine = &engine::Engine::Current();
  if (!engine->GetService<foundation::ISaveDataNetwork>()) {
    m_saveDataNetwork = std::make_shared<SaveDataNetwork>(this);
    engine->SetService<foundation::ISaveDataNetwork>(m_saveDataNetwork);
  }
  Init();
}

// The second Init finds a purchase manager that was registered after Awake ran.
void NetManager::Start() { Init(); }

void NetManager::OnDestroy() {
  // Both the instance and the service are given up if they are still this manager's own, so
  // destroying a second manager does not disturb the first.
  if (g_instance.GetUnchecked() == this) g_instance.Reset();
  if (m_saveDataNetwork && engine::Engine::HasCurrent()) {
    auto& e = engine::Engine::Current();
    if (e.GetService<foundation::ISaveDataNetwork>() == m_saveDataNetwork.get())
      e.RemoveService<foundation::ISaveDataNetwork>();
  }
  m_saveDataNetwork.reset();
}

// May run repeatedly. It points the requests at the current server and empties the master-data
// table, but keeps the token and the host override. The purchase manager is initialised once, when
// it is first found.
void NetManager::Init() {
  if (!m_purchase) {
    m_purchase = Service<IPurchaseManager>();
    if (m_purchase) m_purchase->Init();
  }
  SetCurrentUrl(ServerUrl() + "/api");
  m_MasterdataHash = {};
  const NetSettings& settings = NetSettings::Current();
  // Sets the certificate file when it differs from the client's, so a repeated Init does not set
  // it again.
  if (!settings.caFile.empty() && Client().caFile() != settings.caFile) Client().SetCaFile(settings.caFile);
}

engine::HttpClient& NetManager::Client() const { return engine::HttpClient::Get(); }

// Searches again at each call until a purchase manager is found, then keeps that one. Null means
// there is none yet.
IPurchaseManager* NetManager::Purchases() {
  if (!m_purchase) {
    m_purchase = Service<IPurchaseManager>();
    if (m_purchase) m_purchase->Init();
  }
  return m_purchase;
}

// ---- addresses ----

std::string NetManager::ServerUrl() const {
  return m_overwriteHost.empty() ? NetSettings::Current().apiServer : m_overwriteHost;
}

// Without an override the configured static server is used. With one, each "api." in it becomes
// "static.", so a host beginning with "api." leads to its sibling beginning with "static.".
std::string NetManager::GetInformationHost() const {
  if (m_overwriteHost.empty()) return NetSettings::Current().staticServer;
  return ReplaceAll(m_overwriteHost, "api.", "static.");
}

// Gives no address while there is no catalogue or the catalogue reports no hash file, so callers
// must handle the empty case.
std::optional<std::string> NetManager::GetResourceUrl() const {
  auto* catalog = Service<IAssetCatalogInfo>();
  if (!catalog) return std::nullopt;
  std::string hashFile = catalog->RemoteHashFileName();
  if (hashFile.empty()) return std::nullopt;
  return ReplaceAll(ServerUrl(), "api.", "static.") + "/assets/bundles/" + catalog->PlatformName() + "/" + hashFile;
}

// The result is false in every case. The operations call it for its effect: it rebuilds the
// request address, so a host override set since the last request takes hold.
bool NetManager::IsDummy() {
  SetCurrentUrl(ServerUrl() + "/api");
  return false;
}

// True means that a token is held, not that the server still accepts it. It refreshes the request
// address as well.
bool NetManager::IsLogin() {
  IsDummy();
  return !m_RequestToken.empty();
}

// ---- public id and token ----

std::string NetManager::PublicId() {
  auto& cache = foundation::Singleton<PublicIdCache>::Instance().value;
  // An empty cached id counts as unread, so an id written to the preferences later is still found.
  if (!cache || cache->empty()) cache = foundation::CryptPlayerPrefs::GetString(savekey_publicId, "");
  return *cache;
}

// No value and an empty text are different to the cache, but both are stored as an empty text.
void NetManager::SetPublicId(const std::optional<std::string>& value) {
  auto& cache = foundation::Singleton<PublicIdCache>::Instance().value;
  if (value == cache) return;
  cache = value;
  foundation::CryptPlayerPrefs::SetString(savekey_publicId, value.value_or(""));
}

std::string NetManager::RequestTokenFromPrefs() const {
  return foundation::CryptPlayerPrefs::GetString(savekey_RequestToken, "");
}

// The token is used from memory at once; a failed save is logged and the session goes on with it.
void NetManager::StoreToken(const std::string& token) {
  m_RequestToken = token;
  foundation::CryptPlayerPrefs::SetString(savekey_RequestToken, token);
  if (!foundation::CryptPlayerPrefs::Save()) engine::Log::Warn("NetManager: the request token could not be saved");
}

// ---- the sending road ----

void NetManager::AddHttpHeader(engine::HttpRequest& request) const {
  const NetSettings& s = NetSettings::Current();
  if (s.packageName.empty()) throw std::runtime_error("the application's package information is not available");
  // Takes the last part of the package name: "com.sample.puzzle" gives "puzzle", and a name
  // without a dot is used whole.
  const std::size_t dot = s.packageName.rfind('.');
  const std::string app = dot == std::string::npos ? s.packageName : s.packageName.substr(dot + 1);
  const std::string os = s.osDescription.empty() ? OperatingSystemDescription() : s.osDescription;
  const std::string model = s.deviceModel.empty() ? DeviceModel() : s.deviceModel;
  request.headers.emplace_back("User-Agent", fmt::format("{}/{} ({}; {})", app, s.versionCode, os, model));
}

api::CommonRequest NetManager::CreateCommonHeader() const {
  const NetSettings& s = NetSettings::Current();
  api::CommonRequest head;
  const foundation::DateTime now = foundation::UtcClock::Now().ToUniversalTime();
  const std::int64_t sinceEpoch = now.ticks - foundation::DateTime::UnixEpochTicks;
  std::int64_t seconds = sinceEpoch / foundation::TimeSpan::TicksPerSecond;
  std::int64_t rest = sinceEpoch % foundation::TimeSpan::TicksPerSecond;
  // Division rounds toward zero, but a protobuf Timestamp needs nanos of zero or more. One tick
  // before the epoch gives seconds 0 and rest -1, corrected here to seconds -1 and rest 9,999,999.
  if (rest < 0) {
    rest += foundation::TimeSpan::TicksPerSecond;
    --seconds;
  }
  head.mutable_current_time()->set_seconds(seconds);
  // A tick is 100 nanoseconds. The largest rest gives 999,999,900, which fits 32 bits.
  head.mutable_current_time()->set_nanos(static_cast<std::int32_t>(rest * 100));
  head.set_version(2);
  head.set_platform(api::CommonRequest::GOOGLE);
  head.set_environment((s.deviceModel.empty() ? DeviceModel() : s.deviceModel) + " " +
                       (s.osDescription.empty() ? OperatingSystemDescription() : s.osDescription));
  return head;
}

// Refuses any code but zero. Send raises negative codes itself, so a positive one reaches the
// operation's own call of this check.
void NetManager::CheckCommonHeader(const api::CommonResponse& head) {
  if (head.code() != 0) throw NetException(head.code(), head.message());
}

engine::Task<std::string> NetManager::Send(std::string url, std::string body) {
  // Taken before the first suspension, while the manager is certain to be alive.
  const std::shared_ptr<engine::LifeToken> life = Life();
  engine::Task<engine::AsyncSemaphore::Slot> turn = m_sem.AcquireAsync();
  // The slot is held until the coroutine ends, so the token from this answer is stored before the
  // next request builds its headers.
  engine::AsyncSemaphore::Slot slot = co_await turn;
  ThrowIfDead(life);
  RunningIconScope icon;  // hidden before the slot is released: locals end in reverse order

  engine::HttpRequest request;
  request.method = "POST";
  request.url = std::move(url);
  request.body = std::move(body);
  AddHttpHeader(request);
  request.headers.emplace_back("Content-Type", "application/x-protobuf");
  // Read after the wait for the slot, so a token that arrived with the previous answer is the one
  // sent.
  if (!m_RequestToken.empty()) request.headers.emplace_back("Authorization", "Bearer " + m_RequestToken);
  // Zero selects the short timeout: 30 seconds by default, against the 10 that DoLogin and Ping
  // set.
  request.timeoutSeconds = m_timeout != 0 ? m_timeout : short_timeout;
  request.maxBodyBytes = kMaxAnswerBytes;
  request.cancellation = GetCancellationTokenOnDestroy();

  engine::Task<engine::HttpResponse> transfer = Client().Send(std::move(request));
  engine::HttpResponse response = co_await transfer;
  ThrowIfDead(life);
  if (response.IsTransportError() || response.IsHttpError()) ThrowTransport(response);

  // Decodes just the common part; the unknown fields of the full message do not hinder protobuf.
  // The caller decodes the same body again as its own type.
  const api::DefaultResponse common = api::Parse<api::DefaultResponse>(response.body);
  if (!common.has_head()) throw NetTransportError(response.errorText, response.status);
  // Stored before the code is looked at: a token that comes with an error is kept too.
  if (!common.head().access_token().empty()) StoreToken(common.head().access_token());
  // Positive codes pass here and are left to CheckCommonHeader.
  if (common.head().code() < 0) throw NetException(common.head().code(), common.head().message());
  co_return std::move(response.body);
}

// With a handler the body goes to the handler and the result is empty; without one the result is
// the body.
engine::Task<std::optional<std::string>> NetManager::GetData(std::string url,
                                                             std::shared_ptr<engine::HttpDownloadHandler> handler,
                                                             std::function<void(double)> progress,
                                                             AddressOrigin origin) {
  const std::shared_ptr<engine::LifeToken> life = Life();
  const bool local = StartsWithNoCase(url, "file://");
  if (local && origin != AddressOrigin::Local)
    throw NetTransportError("a server-supplied address may not name a local file", 0,
                            engine::HttpErrorKind::BadRequest);
  if (!local && !IsWebAddress(url))
    throw NetTransportError("not an http or https address", 0, engine::HttpErrorKind::BadRequest);

  engine::HttpRequest request;
  request.url = std::move(url);
  if (local) {
    request.allowLocalFile = true;
  } else {
    AddHttpHeader(request);
    request.timeoutSeconds = long_timeout;
    request.maxRedirects = kMaxLoginRedirects;
  }
  request.downloadHandler = handler;
  request.progress = std::move(progress);
  request.cancellation = GetCancellationTokenOnDestroy();
  engine::Task<engine::HttpResponse> transfer = Client().Send(std::move(request));
  engine::HttpResponse response = co_await transfer;
  // Checked before the response, so a destroyed manager ends in cancellation and not in a
  // transport error.
  ThrowIfDead(life);
  if (response.IsTransportError() || response.IsHttpError()) ThrowTransport(response);
  if (handler) co_return std::nullopt;
  co_return std::move(response.body);
}

// Differs from GetData in using the short timeout, in adding the application header to local reads
// too, and in having no handler: the whole text is held in memory.
engine::Task<std::string> NetManager::GetText(std::string url, std::function<void(double)> progress,
                                              AddressOrigin origin) {
  const std::shared_ptr<engine::LifeToken> life = Life();
  const bool local = StartsWithNoCase(url, "file://");
  if (local && origin != AddressOrigin::Local)
    throw NetTransportError("a server-supplied address may not name a local file", 0,
                            engine::HttpErrorKind::BadRequest);
  if (!local && !IsWebAddress(url))
    throw NetTransportError("not an http or https address", 0, engine::HttpErrorKind::BadRequest);

  engine::HttpRequest request;
  request.url = std::move(url);
  request.allowLocalFile = local;
  AddHttpHeader(request);
  request.timeoutSeconds = short_timeout;
  request.maxRedirects = local ? 0 : kMaxLoginRedirects;
  request.progress = std::move(progress);
  request.cancellation = GetCancellationTokenOnDestroy();
  engine::Task<engine::HttpResponse> transfer = Client().Send(std::move(request));
  engine::HttpResponse response = co_await transfer;
  ThrowIfDead(life);
  if (response.IsTransportError() || response.IsHttpError()) ThrowTransport(response);
  co_return std::move(response.body);
}

engine::Task<void> NetManager::DownloadFile(std::string url, std::string path, std::function<void(double)> progress,
                                            AddressOrigin origin) {
  const std::filesystem::path target(path);
  // A bare file name has no parent directory to create.
  if (target.has_parent_path()) engine::Files::CreateDirectories(target.parent_path());
  auto handler = std::make_shared<engine::FileDownloadHandler>(target);
  // The origin is passed on because GetData makes the address check.
  engine::Task<std::optional<std::string>> fetch = GetData(std::move(url), handler, std::move(progress), origin);
  co_await fetch;
}

}  // namespace net
