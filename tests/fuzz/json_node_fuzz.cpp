// Feeds arbitrary bytes to the JSON tree and the stored-record readers: parsing either yields none or a
// tree whose typed reads never crash, and a record that reads writes text that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/appstate/PlayerRecords.h"
#include "foundation/core/JsonNode.h"
#include "foundation/core/JsonWriter.h"

namespace {

struct Probe {
  int number = 0;
  std::string text;
  std::vector<double> list;
  static constexpr auto Fields() {
    return std::make_tuple(foundation::Field("number", &Probe::number), foundation::Field("text", &Probe::text),
                           foundation::Field("list", &Probe::list));
  }
};

void Walk(const foundation::JsonNode& node, int depth) {
  if (depth > 64) return;
  (void)node.GetNoException<int>(0);
  (void)node.GetNoException<std::string>("");
  (void)node.GetNoException<Probe>({});
  for (foundation::JsonNode child : node) Walk(child.Key() ? child.Value() : child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  foundation::JsonNode node = foundation::JsonNode::Parse(text);
  Walk(node, 0);

  foundation::PuppetData puppet;
  try {
    foundation::FromJsonOverwrite(text, puppet);
  } catch (const std::exception&) {
    return 0;
  }
  foundation::PuppetData again;
  foundation::FromJsonOverwrite(foundation::ToJson(puppet), again);
  if (!(again == puppet)) std::abort();
  return 0;
}
