/*
 * Wraps OpenSSL's EVP calls for AES-256-CBC and adds a hand-written Base64 codec, so that
 * encrypted bytes can be kept and sent as text. Callers encrypt and then encode, and go the other
 * way to read. The functions share no state: a cipher context lives for one call and is freed on
 * every return path by its smart pointer.
 */
#include "foundation/persistence/Aes.h"

#include <memory>

#include <openssl/evp.h>

namespace foundation::Aes {
namespace {

using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CtxPtr NewCtx() { return CtxPtr(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the 6-bit value of a character, the reverse of kAlphabet: 'a' gives 26, '9' gives 61. '='
// gives -1 too, so the decoder must handle padding before it calls this.
int DecodeChar(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::optional<std::string> EncryptCbc(std::string_view plaintext, std::string_view key, std::string_view iv,
                                      Padding padding) {
  if (key.size() != 32 || iv.size() != 16) return std::nullopt;
  std::string input(plaintext);
  // 20 bytes grow to 32, while 32 stay 32. The original length is not recorded, so a reader cannot
  // tell padding from zero bytes that ended the plaintext.
  if (padding == Padding::Zeros && input.size() % 16 != 0) input.resize((input.size() / 16 + 1) * 16, '\0');
  auto ctx = NewCtx();
  if (!ctx) return std::nullopt;
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                         reinterpret_cast<const unsigned char*>(iv.data())) != 1)
    return std::nullopt;
  // With zero padding OpenSSL's own padding must be off, or it would add a block; the final call
  // then succeeds because the input was already filled to whole blocks.
  EVP_CIPHER_CTX_set_padding(ctx.get(), padding == Padding::Pkcs7 ? 1 : 0);
  // PKCS#7 adds 1 to 16 bytes, so 16 bytes of input need 32 of output. The spare block covers the
  // largest case and the resize below cuts the rest.
  std::string out(input.size() + 16, '\0');
  int len1 = 0, len2 = 0;
  if (EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len1,
                        reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())) != 1)
    return std::nullopt;
  if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len1, &len2) != 1)
    return std::nullopt;
  out.resize(static_cast<size_t>(len1 + len2));
  return out;
}

std::optional<std::string> DecryptCbc(std::string_view ciphertext, std::string_view key, std::string_view iv) {
  if (key.size() != 32 || iv.size() != 16) return std::nullopt;
  // PKCS#7 output has at least one block, so an empty ciphertext cannot be genuine.
  if (ciphertext.empty() || ciphertext.size() % 16 != 0) return std::nullopt;
  auto ctx = NewCtx();
  if (!ctx) return std::nullopt;
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                         reinterpret_cast<const unsigned char*>(iv.data())) != 1)
    return std::nullopt;
  std::string out(ciphertext.size() + 16, '\0');
  int len1 = 0, len2 = 0;
  if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len1,
                        reinterpret_cast<const unsigned char*>(ciphertext.data()),
                        static_cast<int>(ciphertext.size())) != 1)
    return std::nullopt;
  // The padding is checked here. A wrong key usually fails at this point but can pass by chance,
  // so success alone does not prove that the key was right.
  if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len1, &len2) != 1)
    return std::nullopt;
  out.resize(static_cast<size_t>(len1 + len2));
  return out;
}

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The casts to unsigned char keep bytes from 0x80 up from being sign-extended over their
    // neighbours. "Man" becomes 0x4D616E, whose 6-bit groups 19, 22, 5 and 46 give "TWFu".
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = bytes.size() - i;
  // One left-over byte fills two characters, the second padded with zero bits: "M" gives "TQ==".
  // Two bytes fill three: "Ma" gives "TWE=".
  if (rest == 1) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

// An empty text is valid and decodes to an empty string, not to none.
std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    int pad = 0;
    unsigned v = 0;
    for (size_t j = 0; j < 4; ++j) {
      char c = text[i + j];
      if (c == '=') {
        // Padding only in the last group, only in its last two places, and nothing after it.
        if (!last || j < 2) return std::nullopt;
        ++pad;
        // The shift keeps the earlier digits in their places: "TQ==" ends as 0x4D0000, and with
        // pad at 2 just the top byte, "M", is written.
        v <<= 6;
        continue;
      }
      if (pad) return std::nullopt;
      int d = DecodeChar(c);
      if (d < 0) return std::nullopt;
      v = (v << 6) | static_cast<unsigned>(d);
    }
    out += static_cast<char>((v >> 16) & 0xFF);
    if (pad < 2) out += static_cast<char>((v >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(v & 0xFF);
  }
  return out;
}

}  // namespace foundation::Aes
