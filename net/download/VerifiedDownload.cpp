/*
 * Fetches a file or a text through NetManager with a download handler that enforces a byte limit
 * while the data arrives. A handler refuses the write that would pass its limit and remembers
 * having done so, which lets the fetching coroutine turn the failed transfer into an error naming
 * the limit. Files then go through two more checks, size and digest, and a failure at either
 * removes the file before throwing.
 */
#include "net/download/VerifiedDownload.h"

#include <fmt/format.h>

#include <memory>
#include <stdexcept>
#include <system_error>

#include "engine/Files.h"
#include "engine/Worker.h"
#include "engine/net/HttpClient.h"
#include "net/NetManager.h"
#include "net/download/FilesDownloader.h"

namespace net {
namespace {

// Streams to a file like the engine's handler, but refuses the bytes past a limit, so a server that sends
// more than it listed cannot fill the disk.
class BoundedFileHandler final : public engine::FileDownloadHandler {
 public:
  BoundedFileHandler(std::filesystem::path path, std::uint64_t limit)
      : engine::FileDownloadHandler(std::move(path)), m_limit(limit) {}
  bool Write(const char* data, std::size_t size) override {
    // The chunk is compared with the room left: with a limit of 10 and 8 bytes written, 2 remain,
    // so a chunk of 3 is refused whole. The std::min keeps the unsigned subtraction from wrapping.
    if (size > m_limit - std::min(m_limit, bytesWritten())) {
      m_exceeded = true;
      return false;
    }
    return engine::FileDownloadHandler::Write(data, size);
  }
  bool Exceeded() const { return m_exceeded; }

 private:
  std::uint64_t m_limit;
  bool m_exceeded = false;
};

class BoundedTextHandler final : public engine::HttpDownloadHandler {
 public:
  explicit BoundedTextHandler(std::size_t limit) : m_limit(limit) {}
  bool Write(const char* data, std::size_t size) override {
    // The text never grows past m_limit, so this subtraction cannot wrap. A body of exactly
    // m_limit bytes is accepted.
    if (size > m_limit - m_text.size()) {
      m_exceeded = true;
      return false;
    }
    m_text.append(data, size);
    return true;
  }
  void End(bool) override {}
  std::string& Text() { return m_text; }
  bool Exceeded() const { return m_exceeded; }

 private:
  std::size_t m_limit;
  std::string m_text;
  bool m_exceeded = false;
};

}  // namespace

bool IsSha512Hex(std::string_view text) {
  // A SHA-512 digest is 64 bytes, hence 128 digits. Capitals are refused because the digests are
  // later compared character by character.
  if (text.size() != 128) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

engine::Task<void> DownloadVerifiedFile(NetManager& manager, std::string url, std::filesystem::path destination,
                                        std::int64_t expectedSize, std::string expectedHash,
                                        std::function<void(double)> progress) {
  if (!IsSha512Hex(expectedHash)) throw std::runtime_error("it has no well-formed SHA-512 digest to be checked against");
  if (expectedSize < 0) throw std::runtime_error("it has no size to be checked against");
  // An older file must go first; otherwise a transfer that wrote nothing could leave it to be
  // measured and hashed as the new one.
  engine::Files::Remove(destination);
  // Ownership is shared with the transfer so that Exceeded() can still be asked after it has
  // failed.
  auto handler = std::make_shared<BoundedFileHandler>(destination, static_cast<std::uint64_t>(expectedSize));
  try {
    engine::Task<std::optional<std::string>> fetch = manager.GetData(url, handler, std::move(progress));
    co_await fetch;
  } catch (...) {
    engine::Files::Remove(destination);
    if (handler->Exceeded())
      throw std::runtime_error(fmt::format("the server sent more than its listed {} bytes", expectedSize));
    throw;
  }
  std::error_code ec;
  const std::uintmax_t received = std::filesystem::file_size(destination, ec);
  // Surplus bytes were cut off during the transfer, so this mainly catches a short file, and does
  // so without the cost of hashing it.
  if (ec || received != static_cast<std::uintmax_t>(expectedSize)) {
    engine::Files::Remove(destination);
    throw std::runtime_error(ec ? std::string("the file did not arrive")
                                : fmt::format("{} bytes arrived, not the listed {}", received, expectedSize));
  }
  // The path is captured by value, so the job on the worker thread refers to nothing in this
  // coroutine.
  std::function<std::string()> digest = [destination] { return Sha512HexOfFile(destination); };
  engine::Task<std::string> hashing = engine::RunOnWorker<std::string>(std::move(digest));
  const std::string got = co_await hashing;
  if (got != expectedHash) {
    engine::Files::Remove(destination);
    throw std::runtime_error(fmt::format("its SHA-512 digest {} is not the listed one", got));
  }
}

engine::Task<std::string> FetchBoundedText(NetManager& manager, std::string url, std::size_t maxBytes) {
  auto handler = std::make_shared<BoundedTextHandler>(maxBytes);
  try {
    engine::Task<std::optional<std::string>> fetch = manager.GetData(url, handler);
    co_await fetch;
  } catch (...) {
    if (handler->Exceeded()) throw std::runtime_error(fmt::format("{} is larger than {} bytes", url, maxBytes));
    throw;
  }
  co_return std::move(handler->Text());
}

}  // namespace net
