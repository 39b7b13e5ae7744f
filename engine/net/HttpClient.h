#pragma once
// The engine's HTTP client. Transfers run on one libcurl multi handle that a frame hook drives once a
// frame on the main loop (no worker threads of our own), so an answer arrives as a Task completed from
// the loop like every other wait. Certificates are always verified: the only knob is which CA file is
// trusted (--ca-file), so a local server's own certificate can be trusted without weakening the rest.
//
// A transfer ends in one of three ways: an answer (any HTTP status, body and headers), a transport
// failure (HttpResponse::error set, status 0 or partial), or cancellation (the task fails with
// OperationCanceledException and the transfer is dropped). HTTP statuses are not failures here; the
// caller decides what a 404 means.
//
// Bodies go to memory unless the request names a download handler, which receives the bytes as they
// arrive (FileDownloadHandler streams to a file and only puts it in place when the transfer succeeded).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Disposable.h"
#include "engine/Task.h"

namespace engine {

class Engine;

// Receives a body as it arrives. Begin is called once the final status is known (after redirects),
// Write for every chunk, End once with whether the whole transfer succeeded (status below 400 and no
// transport failure). Returning false from Begin or Write aborts the transfer.
class HttpDownloadHandler {
 public:
  virtual ~HttpDownloadHandler() = default;
  virtual bool Begin(long status) { (void)status; return true; }
  virtual bool Write(const char* data, std::size_t size) = 0;
  virtual void End(bool success) = 0;
};

// Streams a body into a temporary file beside `path` and renames it over `path` only on success, so an
// aborted or failed download never leaves a partial file under the final name. The folder is created.
class FileDownloadHandler : public HttpDownloadHandler {
 public:
  explicit FileDownloadHandler(std::filesystem::path path);
  ~FileDownloadHandler() override;
  bool Begin(long status) override;
  bool Write(const char* data, std::size_t size) override;
  void End(bool success) override;
  const std::filesystem::path& path() const { return path_; }
  std::uint64_t bytesWritten() const { return written_; }

 private:
  void Discard();
  std::filesystem::path path_;
  std::filesystem::path temp_;
  std::FILE* file_ = nullptr;
  std::uint64_t written_ = 0;
};

enum class HttpErrorKind {
  None,
  Network,      // refused, reset, unreachable, truncated answer
  Timeout,      // the request's time limit passed
  Tls,          // certificate refused or TLS handshake failed
  TooLarge,     // the body passed maxBodyBytes
  Aborted,      // the download handler refused the data
  BadRequest,   // malformed address or a scheme that is not allowed
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  // Sent in this order; a header given twice is sent twice.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Limit for the whole transfer; 0 means none.
  double timeoutSeconds = 0;
  // Redirects followed (http and https only); 0 returns the redirect answer itself.
  int maxRedirects = 0;
  // "file://" addresses are refused unless this is set: server-supplied addresses never read local files.
  bool allowLocalFile = false;
  // A body larger than this fails with TooLarge; 0 means no limit.
  std::size_t maxBodyBytes = 0;
  // Called once a frame while the transfer runs, and with 1 when it succeeds; between 0 and 1.
  std::function<void(double)> progress;
  std::shared_ptr<HttpDownloadHandler> downloadHandler;
  CancellationToken cancellation;
};

struct HttpResponse {
  long status = 0;  // 0 when no answer arrived
  // Names in lower case; the headers of the final answer after redirects.
  std::multimap<std::string, std::string> headers;
  std::string body;  // empty when a download handler took it
  HttpErrorKind error = HttpErrorKind::None;
  std::string errorText;  // the transport's own description of the failure
  std::string effectiveUrl;

  bool IsTransportError() const { return error != HttpErrorKind::None; }
  bool IsHttpError() const { return status >= 400; }
  bool IsSuccess() const { return !IsTransportError() && status > 0 && status < 400; }
  // The first value of a header (name in any case), or empty.
  std::string Header(std::string_view name) const;
};

struct HttpClientOptions {
  // PEM file of trusted certificate authorities; empty uses the system's store.
  std::string caFile;
  // Upper bound on connections kept open per host.
  long maxHostConnections = 4;
};

class HttpClient {
 public:
  // Hooks into `engine`'s loop; the client must not outlive it.
  explicit HttpClient(Engine& engine, HttpClientOptions options = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The client registered as the current engine's service, made with default options on first use.
  static HttpClient& Get();

  // Starts the transfer at once; the task completes from the loop.
  Task<HttpResponse> Send(HttpRequest request);

  void SetCaFile(std::string caFile);
  const std::string& caFile() const;
  std::size_t ActiveCount() const;

  // Drives the transfers; the frame hook calls it, tests may call it directly.
  void Poll();
  // Blocks up to `seconds` of real time until a transfer has ended (its task completes at the next Poll);
  // false at once when none runs. For loops that wait in real time between frames.
  bool WaitForAnswer(double seconds);

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
  Subscription hook_;
};

}  // namespace engine
