/*
 * Runs HTTP transfers on one curl multi handle, driven from the engine's frame hook. Send has
 * Impl::Start set up a Transfer and then waits for its done flag. Each Poll lets curl work, during
 * which the callbacks fill the response or feed the download handler, and then passes ended
 * transfers to Finish. Finish is the common end for completion, cancellation, a failed start and
 * the closing of the client. FileDownloadHandler is the handler that writes to disk, under a
 * temporary name until the transfer has succeeded.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <system_error>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

// ---- FileDownloadHandler ----

FileDownloadHandler::FileDownloadHandler(std::filesystem::path path) : path_(std::move(path)) {
  // The process id keeps processes apart and the counter keeps handlers within one apart: the
  // first handler for "a.bin" in process 42 writes "a.bin.part42-0". Staying in the target's
  // folder keeps the later rename within one file system.
  static std::atomic<unsigned> counter{0};
  temp_ = path_;
  temp_ += ".part" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

FileDownloadHandler::~FileDownloadHandler() { Discard(); }

// For an error status file_ stays null, which Write and End take as "nothing to store". Returning
// false instead would abort the transfer and report Aborted in place of the HTTP status.
bool FileDownloadHandler::Begin(long status) {
  if (status >= 400) return true;  // the error body is not the file; End(false) follows
  std::error_code ec;
  // The error code is not looked at, because a folder that could not be made shows up as a failing
  // fopen.
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  file_ = std::fopen(temp_.c_str(), "wb");
  if (!file_) {
    Log::Error("download: cannot write {}", temp_.string());
    return false;
  }
  return true;
}

bool FileDownloadHandler::Write(const char* data, std::size_t size) {
  if (!file_) return true;  // an error answer's body is dropped
  if (std::fwrite(data, 1, size, file_) != size) {
    Log::Error("download: writing {} failed", temp_.string());
    return false;
  }
  written_ += size;
  return true;
}

void FileDownloadHandler::End(bool success) {
  if (!file_) {
    Discard();
    return;
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  bool ok = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
  // fclose stands on the left so that it runs even when flushing failed; file_ is then nulled so
  // that Discard does not close it again.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (success && ok) {
    std::error_code ec;
    std::filesystem::rename(temp_, path_, ec);
    if (!ec) return;
    Log::Error("download: cannot move the file into place at {}: {}", path_.string(), ec.message());
  }
  Discard();
}

// Can be called repeatedly: after a successful rename, or when no file was opened, remove finds
// nothing and reports no error.
void FileDownloadHandler::Discard() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  std::error_code ec;
  std::filesystem::remove(temp_, ec);
}

// ---- HttpResponse ----

namespace {
std::string Lower(std::string_view s) {
  std::string out(s);
  // Taking unsigned char matters: tolower is undefined for negative values, which plain char can
  // hold for bytes above 127.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // The back also loses the line end, because curl passes header lines with their CR LF.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}
// Lowers just s, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && Lower(s.substr(0, prefix.size())) == prefix;
}
}  // namespace

std::string HttpResponse::Header(std::string_view name) const {
  auto it = headers.find(Lower(name));
  return it == headers.end() ? std::string() : it->second;
}

// ---- the client ----

struct Transfer {
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  HttpRequest request;
  HttpResponse response;
  // curl keeps the address of this buffer and of the Transfer itself, so a Transfer must stay
  // where it was allocated; it is held by shared_ptr and not moved.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_off_t downloadNow = 0, downloadTotal = 0;
  bool begun = false;
  // Records why OnBody stopped, since curl reports the same CURLE_WRITE_ERROR for a body over the
  // limit and for a handler's refusal.
  bool tooLarge = false;
  bool refused = false;
  bool done = false;
};

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  HttpClientOptions options;
  std::vector<std::shared_ptr<Transfer>> active;
  // The raw pointers are compared against active before use, so an entry for a transfer already
  // gone is not followed.
  std::vector<std::pair<Transfer*, CURLcode>> ended;  // collected by Perform, finished by Poll

  ~Impl() {
    // Finishing takes each easy handle out of the multi handle and frees it, which has to happen
    // before curl_multi_cleanup.
    for (auto& t : active) Finish(*t, CURLE_ABORTED_BY_CALLBACK, "the HTTP client was closed");
    active.clear();
    if (multi) curl_multi_cleanup(multi);
  }

  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    if (StartsWithNoCase(line, "http/")) {
      t->response.headers.clear();  // a new answer (redirect or interim status) starts
      return n;
    }
    // Splits at the first colon, so a value may contain more of them. "Content-Type: text/html" is
    // stored as "content-type" with "text/html"; the blank line that ends the headers has no colon
    // and is skipped.
    auto colon = line.find(':');
    if (colon != std::string_view::npos)
      t->response.headers.emplace(Lower(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
    return n;
  }

  // Returning anything but the chunk's size makes curl end the transfer with CURLE_WRITE_ERROR;
  // the refusals below return 0 for that.
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (auto& handler = t->request.downloadHandler) {
      // Begin waits for the first chunk because the status is known by then. An answer without a
      // body does not get here, so Finish makes up for the call.
      if (!t->begun) {
        t->begun = true;
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        if (!handler->Begin(status)) {
          t->refused = true;
          return 0;
        }
      }
      if (!handler->Write(data, n)) {
        t->refused = true;
        return 0;
      }
      return n;
    }
    // Checked before appending: with a limit of 100 and 90 bytes held, a chunk of 20 is refused
    // and the body stays at 90. Bodies that go to a handler have already returned above.
    if (t->request.maxBodyBytes && t->response.body.size() + n > t->request.maxBodyBytes) {
      t->tooLarge = true;
      return 0;
    }
    t->response.body.append(data, n);
    return n;
  }

  // Just stores the numbers. The request's own callback runs from Poll, because it may start or
  // cancel transfers and curl forbids such calls from inside its callbacks. A nonzero return would
  // abort the transfer.
  static int OnProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    t->downloadTotal = dlTotal;
    t->downloadNow = dlNow;
    return 0;
  }

  static HttpErrorKind KindOf(CURLcode rc, const Transfer& t) {
    switch (rc) {
      case CURLE_OK: return HttpErrorKind::None;
      case CURLE_OPERATION_TIMEDOUT: return HttpErrorKind::Timeout;
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_CERTPROBLEM:
      case CURLE_SSL_CIPHER:
      case CURLE_SSL_CACERT_BADFILE:
      case CURLE_SSL_ISSUER_ERROR:
      case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      case CURLE_SSL_INVALIDCERTSTATUS:
      case CURLE_SSL_CRL_BADFILE:
      case CURLE_SSL_ENGINE_INITFAILED:
        return HttpErrorKind::Tls;
      case CURLE_WRITE_ERROR: return t.tooLarge ? HttpErrorKind::TooLarge : HttpErrorKind::Aborted;
      case CURLE_UNSUPPORTED_PROTOCOL:
      case CURLE_URL_MALFORMAT:
        return HttpErrorKind::BadRequest;
      case CURLE_ABORTED_BY_CALLBACK: return HttpErrorKind::Aborted;
      // Everything not listed counts as Network, including CURLE_FAILED_INIT from Start and too
      // many redirects.
      default: return HttpErrorKind::Network;
    }
  }

  // Ends a transfer: fills the answer, tells the handler, frees the curl handles. Safe to call once.
  void Finish(Transfer& t, CURLcode rc, const char* overrideText = nullptr) {
    // A transfer that has already ended is left alone, so its handler does not get a second End.
    if (t.done) return;
    HttpResponse& r = t.response;
    if (t.easy) {
      curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
      char* url = nullptr;
      // The address belongs to the easy handle, so it is copied before the cleanup below.
      if (curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) r.effectiveUrl = url;
      if (rc == CURLE_OK && r.status == 0) r.status = 200;  // a local file has no status line
    }
    r.error = KindOf(rc, t);
    if (r.error != HttpErrorKind::None) {
      // The caller's text wins, then curl's detailed message, then the general text for the code.
      r.errorText = overrideText ? overrideText : (t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(rc));
      if (r.error == HttpErrorKind::TooLarge) r.errorText = "the answer is larger than allowed";
    }
    // Needs status and error filled in first. A 404 has no transport error but is no success
    // either, so the handler gets End(false).
    const bool success = r.IsSuccess();
    if (auto& handler = t.request.downloadHandler) {
      // An empty body still makes an (empty) file.
      bool ok = success;
      if (!t.begun && success) {
        t.begun = true;
        ok = handler->Begin(r.status);
      }
      handler->End(ok);
    }
    // Comes after End, so the handler has done its closing work when progress reports 1.
    if (success && t.request.progress) t.request.progress(1.0);
    if (t.easy) {
      // curl wants the easy handle out of the multi handle before it is freed, and the header list
      // kept until the easy handle is done with it.
      if (multi) curl_multi_remove_handle(multi, t.easy);
      curl_easy_cleanup(t.easy);
      t.easy = nullptr;
    }
    if (t.headerList) {
      curl_slist_free_all(t.headerList);
      t.headerList = nullptr;
    }
    // Set last: Send waits for this flag and then takes the response, which must be complete.
    t.done = true;
  }

  void Remove(const std::shared_ptr<Transfer>& t, CURLcode rc, const char* text) {
    Finish(*t, rc, text);
    std::erase(active, t);
    // A leftover entry could match a later Transfer allocated at the same address and end it with
    // the old result.
    std::erase_if(ended, [&t](const auto& e) { return e.first == t.get(); });
  }

  // Returns a transfer even on failure; that one is already done, carries its error and is not in
  // active, so Send needs no separate path for it.
  std::shared_ptr<Transfer> Start(HttpRequest request) {
    auto t = std::make_shared<Transfer>();
    t->request = std::move(request);
    HttpRequest& q = t->request;
    t->easy = curl_easy_init();
    if (!t->easy) {
      Finish(*t, CURLE_FAILED_INIT, "cannot create a transfer");
      return t;
    }
    CURL* e = t->easy;
    // Perform reads this pointer back to find the Transfer that belongs to a finished easy handle.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_URL, q.url.c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, q.allowLocalFile ? "http,https,file" : "http,https");
    // Leaves out "file" even when allowLocalFile is set, so a redirect cannot lead to a local
    // file.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, q.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(q.maxRedirects));
    // Verification is never switched off; only the trusted authorities are configurable.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options.caFile.c_str());
    if (q.timeoutSeconds > 0)
      curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(q.timeoutSeconds * 1000.0 + 0.5));
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
    // curl leaves progress calls off by default; without this OnProgress would not run.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);

    const std::string method = Lower(q.method);
    if (method == "get") {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (method == "head") {
      // Tells curl not to wait for a body, which the answer to a HEAD request lacks even when its
      // headers give a length.
      curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
      // The POST options below supply the body, and this replaces the verb alone, so a PUT or
      // DELETE goes out with its body under its own name.
      if (method != "post") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, q.method.c_str());
      // curl does not copy this data; it stays valid because the body lives in t->request. The
      // explicit size lets it contain zero bytes.
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, q.body.data());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(q.body.size()));
    }
    for (auto& [name, value] : q.headers) {
      // "Name;" is curl's form of a header with an empty value.
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      t->headerList = curl_slist_append(t->headerList, line.c_str());
    }
    t->headerList = curl_slist_append(t->headerList, "Expect:");  // no 100-continue round trip
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);

    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
      Finish(*t, CURLE_FAILED_INIT, "cannot start the transfer");
      return t;
    }
    // This reference keeps the Transfer alive while curl holds plain pointers to it.
    active.push_back(t);
    return t;
  }

  // Moves the transfers forward and collects those that ended; they are finished by the next Poll.
  void Perform() {
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      char* priv = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
      // Copies the result code, because the message does not outlive the removal of its handle
      // from the multi handle.
      ended.emplace_back(reinterpret_cast<Transfer*>(priv), msg->data.result);
    }
  }

  bool WaitForAnswer(double seconds) {
    if (active.empty()) return false;
    if (ended.empty()) {
      // Any socket activity ends the wait, so false can come back before the time is up and
      // callers have to loop. Seconds are rounded to milliseconds, 0.25 giving 250, and negative
      // values count as 0.
      curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::max(0.0, seconds) * 1000.0 + 0.5), nullptr);
      Perform();
    }
    return !ended.empty();
  }

  void Poll() {
    if (active.empty()) return;
    Perform();
    // Taken out of the member first, because Finish runs handlers and callbacks that may cancel
    // transfers, and Remove edits ended.
    auto done = std::move(ended);
    ended.clear();
    for (auto [raw, rc] : done) {
      auto it = std::find_if(active.begin(), active.end(), [raw](auto& p) { return p.get() == raw; });
      // A callback from an earlier Finish in this loop may have removed this transfer already.
      if (it == active.end()) continue;
      // Holds the Transfer through Finish once active has let go of it.
      auto keep = *it;
      active.erase(it);
      Finish(*keep, rc);
    }
    // Progress callbacks may start or cancel transfers, so walk a copy.
    auto snapshot = active;
    for (auto& t : snapshot) {
      // A callback earlier in this walk may have ended a transfer that the copy still lists.
      if (t->done || !t->request.progress) continue;
      // The total is 0 while the size is unknown, which reports 0; with 50 of 200 bytes it reports
      // 0.25.
      double p = t->downloadTotal > 0 ? static_cast<double>(t->downloadNow) / static_cast<double>(t->downloadTotal)
                                      : 0.0;
      t->request.progress(std::clamp(p, 0.0, 1.0));
    }
  }
};

namespace {
void GlobalInit() {
  // curl's global setup is per process, while several clients may be constructed.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

HttpClient::HttpClient(Engine& engine, HttpClientOptions options) : impl_(std::make_shared<Impl>()) {
  GlobalInit();
  impl_->options = std::move(options);
  impl_->multi = curl_multi_init();
  curl_multi_setopt(impl_->multi, CURLMOPT_MAX_HOST_CONNECTIONS, impl_->options.maxHostConnections);
  // The hook holds this object's address, so the client must stay in place while hooked.
  hook_ = engine.AddFrameHook(FramePhase::EarlyUpdate, [this] { Poll(); });
}

HttpClient::~HttpClient() {
  // Unhooked first, so that no frame can call Poll once impl_ is gone; the reset then finishes
  // whatever still runs.
  hook_.Dispose();
  impl_.reset();
}

HttpClient& HttpClient::Get() {
  auto& e = Engine::Current();
  if (auto* c = e.GetService<HttpClient>()) return *c;
  return *e.SetService(std::make_shared<HttpClient>(e));
}

// Start reads the option for each new transfer, so those already running keep the file they began
// with.
void HttpClient::SetCaFile(std::string caFile) { impl_->options.caFile = std::move(caFile); }
const std::string& HttpClient::caFile() const { return impl_->options.caFile; }
std::size_t HttpClient::ActiveCount() const { return impl_->active.size(); }
void HttpClient::Poll() { impl_->Poll(); }
bool HttpClient::WaitForAnswer(double seconds) { return impl_->WaitForAnswer(seconds); }

Task<HttpResponse> HttpClient::Send(HttpRequest request) {
  // Checked before Start, so a request already cancelled opens no transfer.
  request.cancellation.ThrowIfCancellationRequested();
  std::shared_ptr<Transfer> transfer = impl_->Start(std::move(request));
  // Drops the transfer when this task ends before it (cancellation, or the engine shutting down).
  struct Abandon {
    // Weak, so that a waiting task does not keep a closed client alive; closing finishes the
    // active transfers itself.
    std::weak_ptr<Impl> client;
    std::shared_ptr<Transfer> transfer;
    ~Abandon() {
      if (transfer->done) return;
      if (auto c = client.lock()) c->Remove(transfer, CURLE_ABORTED_BY_CALLBACK, "the transfer was cancelled");
    }
  } abandon{impl_, transfer};
  std::function<bool()> finished = [transfer] { return transfer->done; };
  // When the wait ends by cancellation, unwinding destroys abandon, which removes the unfinished
  // transfer. After a normal end done is set and its destructor does nothing.
  co_await WaitUntil(finished, transfer->request.cancellation);
  co_return std::move(transfer->response);
}

}  // namespace engine
