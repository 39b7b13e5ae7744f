/*
 * Picks the text by the failure's dynamic type: a reported code first, then the kind of transfer
 * failure, then the offline case, with one general text for everything else. The exception_ptr
 * overload rethrows what it holds to regain that type and hands it to the reference overload.
 */
#include "net/FailureReason.h"

#include <fmt/format.h>

#include "net/NetException.h"

namespace net {

namespace {

std::string TransportReason(const NetTransportError& e) {
  using engine::HttpErrorKind;
  switch (e.Kind()) {
    case HttpErrorKind::Network: return "サーバーに接続できません";
    case HttpErrorKind::Timeout: return "応答がありません";
    case HttpErrorKind::Tls: return "安全な接続ができません";
    case HttpErrorKind::TooLarge: return "データが大きすぎます";
    case HttpErrorKind::Aborted: return "受信を中断しました";
    case HttpErrorKind::BadRequest: return "接続先が正しくありません";
    case HttpErrorKind::None: break;
  }
  // A kind of None leaves the choice to the status: 503 is named in the text, while 200 with an
  // unusable answer gets the line below.
  if (e.Status() >= 400) return fmt::format("サーバーエラー{}", e.Status());
  return "サーバーの応答を読めません";
}

}  // namespace

std::string FailureReason(const std::exception& e) {
  if (const auto* n = dynamic_cast<const NetException*>(&e)) return fmt::format("エラーコード{}", n->Code());
  if (const auto* t = dynamic_cast<const NetTransportError*>(&e)) return TransportReason(*t);
  if (dynamic_cast<const OfflineException*>(&e)) return "オフラインです";
  return "データを読み込めません";
}

std::string FailureReason(const std::exception_ptr& e) {
  if (!e) return {};
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& failure) {
    return FailureReason(failure);
  } catch (...) {
    return "データを読み込めません";
  }
}

}  // namespace net
