#pragma once
// How the scripts keep values between runs, registered as the target "SaveData". A key that names a
// member of the app state (matched without regard to case) reads and writes that member, so the scripts
// and the game see the same values; any other key is a free script value kept as JSON text in the save
// data (encrypted on the device, uploaded with it). Writes can be staged in a transaction applied at
// once; while one is open the app state's and the save data's writes are held back.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/appstate/AppData.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"

namespace script {

class JsonStorage : public foundation::SingletonBehaviour<JsonStorage>, public foundation::IScriptTarget {
 public:
  static constexpr const char* TargetName = "SaveData";

  // A member key: the member's value; a free key: the stored JSON text (none when nothing is stored).
  std::optional<foundation::JsonValue> Load(const std::string& key);
  // Throws "JsonSave: value is null." for no value; staged while a transaction is open.
  void Save(const std::string& key, const foundation::JsonNode& value);
  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const { return m_transactionValues.has_value(); }

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void AwakeChild() override;

 private:
  const foundation::AppDataMember* GetMemberInfo(const std::string& key);
  void Apply(const std::string& key, const foundation::JsonNode& value);
  void EndTransaction();

  std::map<std::string, const foundation::AppDataMember*> m_cachedMember;
  // Staged writes in staging order; a later write of a key replaces the earlier in place.
  std::optional<std::vector<std::pair<std::string, foundation::JsonNode>>> m_transactionValues;
};

}  // namespace script
