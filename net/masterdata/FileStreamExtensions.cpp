/*
 * Computes MD5 digests with OpenSSL, of bytes in memory or of a file read in 64 KiB pieces, and
 * writes them as hexadecimal text. Both ways end in Finish, whose empty string means failure;
 * GetMD5 turns that into an empty optional, while Md5Hex passes it on.
 */
#include "net/masterdata/FileStreamExtensions.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <vector>

namespace net::FileStreamExtensions {

namespace {
using MdContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

std::string Finish(EVP_MD_CTX* ctx) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx, digest, &length) != 1) return {};
  return ConvHexString(std::string_view(reinterpret_cast<const char*>(digest), length));
}
}  // namespace

std::string ConvHexString(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Unsigned bytes keep the shift from giving a negative index: 0xAF gives 10 and 15, written
  // "af".
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 0x0f];
  }
  return out;
}

std::string Md5Hex(std::string_view data) {
  MdContext ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1)
    return {};
  return Finish(ctx.get());
}

std::optional<std::string> GetMD5(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  MdContext ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return std::nullopt;
  std::vector<char> buffer(64 * 1024);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    std::streamsize got = in.gcount();
    // The last read usually comes up short and ends the loop, yet its gcount bytes still belong to
    // the digest.
    if (got > 0 && EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(got)) != 1) return std::nullopt;
  }
  if (in.bad()) return std::nullopt;
  std::string hex = Finish(ctx.get());
  if (hex.empty()) return std::nullopt;
  return hex;
}

}  // namespace net::FileStreamExtensions
