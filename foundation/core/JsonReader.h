#pragma once
// The quick JSON reader behind JsonNode::Parse: well-formed text straight to a value tree in one pass
// over the characters, with no reader events in between. It takes what the full reader takes and gives
// the same tree (integers as 64-bit integers, other numbers as doubles, repeated keys kept in order),
// and gives up on anything else: malformed text, a byte-order mark, integers beyond 64 bits, nesting
// deeper than kMaxQuickDepth. The full reader then reads that text or reports its fault.
#include <cstddef>
#include <string_view>

#include "foundation/core/JsonValue.h"

namespace foundation::detail {

inline constexpr std::size_t kMaxQuickDepth = 256;

// Reads `json` into `out`; false (with `out` in any state) for text it leaves to the full reader.
bool ReadJsonQuick(std::string_view json, JsonValue& out);

}  // namespace foundation::detail
