#pragma once
// The failures of the server connection. NetException carries a code the server (or a caller acting for
// it) reported; NetTransportError is the general failure of the transfer itself (no network, time-out,
// refused certificate, HTTP status 400 or above, an answer without its common part) and deliberately is
// not a NetException, so callers can tell "the server said no" from "the server was not reached".
// OfflineException is raised by the callers that refuse to work offline.
#include <stdexcept>
#include <string>

#include "engine/net/HttpClient.h"

namespace net {

class NetException : public std::runtime_error {
 public:
  NetException(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}
  int Code() const { return m_code; }

 private:
  int m_code;
};

class NetTransportError : public std::runtime_error {
 public:
  // `message` is the transfer's error text (empty for a completed transfer whose answer was unusable).
  NetTransportError(const std::string& message, long status = 0,
                    engine::HttpErrorKind kind = engine::HttpErrorKind::None)
      : std::runtime_error(message), m_status(status), m_kind(kind) {}
  long Status() const { return m_status; }
  engine::HttpErrorKind Kind() const { return m_kind; }

 private:
  long m_status;
  engine::HttpErrorKind m_kind;
};

class OfflineException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace net
