#pragma once
// Loads the current field's object template into the home stage and keeps its growing structures. The
// field template comes from the field settings entry of FieldName; once it is in place every timeline
// director inside it becomes a GrowStructure keyed by its object's name, the stages the scripts stored
// for the field ("TimeLineData_<field>") are restored, and OnLoaed tells the listeners (the field camera
// reloads its limits then). The scripts reach it as "BackGround": they jump, advance or settle a
// structure's stage, change the field, and every field scene starts with the snapshot text of the
// structures (`Snapshot`).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Handle.h"
#include "engine/Stream.h"
#include "engine/Task.h"
#include "field/FieldSettings.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"
#include "foundation/presentation/IBeforeDestroyEventHandler.h"

namespace engine {
class GameObject;
}

namespace field {

class GrowStructure;

class GrowManager : public foundation::SingletonBehaviour<GrowManager>,
                    public foundation::IScriptTarget,
                    public foundation::IBeforeDestroyEventHandler {
 public:
  static constexpr const char* TargetName = "BackGround";
  // The prefix of the save key of the structure stages ("TimeLineData_Room" for the field "Room").
  static constexpr const char* StructureSaveData = "TimeLineData";
  static constexpr const char* LoadedFieldName = "[BG]";
  static constexpr const char* DefaultField = "Field";
  static constexpr const char* MinimalField = "Minimal";
  static constexpr const char* RoomField = "Room";
  // The script loader's group of objects that belong to the field they were placed in.
  static constexpr const char* FurnitureGroup = "Furniture";

  // Keys in discovery order.
  using StructureList = std::vector<std::pair<std::string, engine::Handle<GrowStructure>>>;

  const std::string& FieldName() const { return m_fieldName; }
  // Also forgets the cached settings entry.
  void SetFieldName(std::string fieldName);
  // The settings entry whose name is FieldName, looked up on first use and kept; null when none.
  const FieldSettings::FieldInfo* FieldInfo();
  // False until the first field has loaded; true from then on.
  bool IsInitialized() const { return m_isInitialized; }
  // False from the start of every load to the end of its post-processing.
  bool IsLoaded() const { return m_isLoaded; }
  const StructureList& Structures() const { return m_structures; }
  // The structure under that key, or null.
  GrowStructure* FindStructure(const std::string& key) const;
  // The instantiated field template ("[BG]"), or null.
  engine::GameObject* LoadedField() const { return m_loadedField.Get(); }
  // Raised at the end of every post-processing, by whichever manager loaded.
  static engine::Subject<engine::Unit>& OnLoaed();

  // The same field as the cached entry only runs the post-processing again; another one is loaded.
  void LoadField(const std::string& fieldName);
  // The scripts' field change: nothing while the app data may not be updated; else loads the field and,
  // unless noWait, waits for it, sets the main menu's layout and gives the snapshot text.
  engine::Task<std::optional<std::string>> ChangeField(std::string fieldName, bool noWait);
  // Complete on the first frame update at which IsInitialized, respectively IsLoaded, holds.
  engine::Task<void> WaitForInitialized();
  engine::Task<void> WaitForLoaded();
  // The same operation on the first structure, when there is one.
  void Init(int i);
  void Jump(int i);
  void Next();
  // SetCondition(idx) on the structure with that key; a missing one is logged.
  void SetCondition(const std::string& name, int idx);

  // {FieldName:"<field>",Structres:[{name:"<key>",idx:<stage>},...]}: the scene start of the scripts.
  std::string Snapshot() const;

  void OnBeforeDestroy() override;
  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void AwakeChild() override {}
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Task<void> StartTask(engine::CancellationToken token);
  engine::Task<void> LoadTask(std::string prefab, engine::CancellationToken token);
  void UnloadField();
  void PostProcess();
  void RestoreStages();

  std::string m_fieldName;
  const FieldSettings::FieldInfo* m_fieldInfo = nullptr;
  FieldSettings* m_fieldInfoOwner = nullptr;  // the settings instance m_fieldInfo points into
  engine::Handle<engine::GameObject> m_loadedField;
  bool m_isInitialized = false;
  bool m_isLoaded = false;
  int m_loadSerial = 0;  // a newer load makes an older one's instance unwanted
  StructureList m_structures;
};

// The snapshot body of the grow manager's structures, for texts built elsewhere.
namespace StringBuilderExtenteions {
// Appends FieldName:"<field>",Structres:[{name:"<key>",idx:<stage>},...], (trailing commas of the list
// removed).
std::string& AppendStructures(std::string& text, const GrowManager& manager);
}  // namespace StringBuilderExtenteions

}  // namespace field
