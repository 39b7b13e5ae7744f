#pragma once
// Failures raised by the foundation's conversions and lookups, distinguishable by the callers that
// turn some of them into defaults (GetNoException) or log lines.
#include <stdexcept>
#include <string>

namespace foundation {

// A value was needed where none is held (JSON null, a missing key, a missing member).
class NullReferenceException : public std::runtime_error {
 public:
  explicit NullReferenceException(const std::string& message = "Object reference not set to an instance.")
      : std::runtime_error(message) {}
};

// An operation does not apply to the held value (indexing a text, a type mismatch, a duplicate key).
class InvalidOperationException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace foundation
