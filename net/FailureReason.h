#pragma once
// The player's words for a failure. A dialog shows this short Japanese reason (or the server's code);
// the library's or the server's own text, which is English and means nothing to a player, stays in the log.
#include <exception>
#include <string>

namespace net {

std::string FailureReason(const std::exception& e);
// The same for a stored failure; an empty pointer gives an empty text.
std::string FailureReason(const std::exception_ptr& e);

}  // namespace net
