/*
 * Looks up the setting in force now and turns a missing record or an exception into nullopt.
 */
#include "net/masterdata/MstSettings.h"

namespace net {

std::optional<std::string> MstSettings::GetMessage(std::string_view key) {
  try {
    auto record = MstManager::Instance().GetOne<MstSettings>(key);
    if (!record) return std::nullopt;
    return record->Message;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace net
