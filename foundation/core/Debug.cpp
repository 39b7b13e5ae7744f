/*
 * Logs a held exception by rethrowing it to learn its type; a null pointer logs nothing.
 */
#include "foundation/core/Debug.h"

#include "engine/Cancellation.h"

void Debug::LogException(const std::exception_ptr& failure) {
  if (!failure) return;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    LogException(e);
  } catch (...) {
    engine::Log::Error("unknown failure");
  }
}
