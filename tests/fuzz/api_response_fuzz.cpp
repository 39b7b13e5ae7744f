// Feeds arbitrary bytes to the answer decoder as every response type the
// service table names. A decode either throws ParseError or yields a message
// whose encoding decodes again to an equal message.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/MessageCodec.h"
#include "api/Messages.h"
#include "api/ServiceTable.h"

namespace {

const std::vector<const google::protobuf::Message*>& ResponsePrototypes() {
  static const std::vector<const google::protobuf::Message*> prototypes = [] {
    // Register every generated file before looking types up by name.
    (void)api::DefaultResponse::default_instance();
    (void)api::AccountLoginResponse::default_instance();
    (void)api::UserHomeResponse::default_instance();
    (void)api::FriendListResponse::default_instance();
    (void)api::PresentListResponse::default_instance();
    (void)api::PurchaseListResponse::default_instance();
    (void)api::DebugCommandResponse::default_instance();
    std::vector<const google::protobuf::Message*> list;
    for (const auto& operation : api::ServiceTable()) {
      const auto* type = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(
          std::string(operation.responseType));
      if (type == nullptr) std::abort();
      list.push_back(google::protobuf::MessageFactory::generated_factory()->GetPrototype(type));
    }
    return list;
  }();
  return prototypes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const auto* prototype : ResponsePrototypes()) {
    std::unique_ptr<google::protobuf::Message> message(prototype->New());
    try {
      api::MergeFromBytes(*message, bytes);
    } catch (const api::ParseError&) {
      if (message->ByteSizeLong() != 0) std::abort();  // a refused answer leaves nothing behind
      continue;
    }
    std::unique_ptr<google::protobuf::Message> again(prototype->New());
    api::MergeFromBytes(*again, api::Encode(*message));
    if (!api::Equals(*again, *message)) std::abort();
  }
  return 0;
}
