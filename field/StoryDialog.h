#pragma once
// The story list of the home field: pages of episodes, each with its name and the stars it costs, an
// end-of-list row for stories still to come, a title, an area name, a progress bar and a picture. The
// dialog holds no story data: opened, it asks the scripts for a page (onTrigger("story")), the scripts
// fill it through List and the other operations, and the player's choice goes back to them. A story the
// player cannot afford opens "star_short", whose first button leads to the level select.
//
// The rows are copies of the engine templates named by `m_template` and `m_terminator`.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "engine/assets/AsyncOperationHandle.h"
#include "foundation/core/JsonNode.h"
#include "foundation/core/ScriptBinding.h"
#include "ui/dialogs/ShieldedDialog.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace field {

// One element of a page, read from a script object by field name.
struct StoryInfo {
  int id = 0;
  std::string name;
  int consumptionResource = 0;
  bool isWaiting = false;
  // Nothing when the element is not an object; a missing field keeps its default.
  static std::optional<StoryInfo> Read(const foundation::JsonNode& node);
};

// One row of the list.
class StoryDialogEntry : public engine::Component {
 public:
  engine::Handle<engine::Button> m_button;
  engine::Handle<engine::Text> m_detail;
  engine::Handle<engine::GameObject> m_newArrival;
  engine::Handle<engine::GameObject> m_completed;
  engine::Handle<engine::GameObject> m_required;
  engine::Handle<engine::GameObject> m_memories;
  engine::Handle<engine::Text> m_requiredCount;

  int Id = 0;
  int Count() const { return m_count; }
  // Shows the cost marker above 0, the memories marker at 0, and writes the number.
  void SetCount(int value);
  bool NewArrival() const;
  void SetNewArrival(bool value);
  bool Completed() const;
  void SetCompleted(bool value);
  void SetDetail(const std::string& text);
  engine::Button* button() const { return m_button.Get(); }

 private:
  int m_count = 0;
};

class StoryDialog : public ui::ShieldedDialog, public foundation::IScriptTarget {
 public:
  static constexpr const char* PrefabName = "StoryDialog";
  static constexpr const char* PictureAddressHead = "StoryPicture/";
  static constexpr const char* StarShortMessage = "star_short";

  engine::Handle<engine::Transform> m_content;
  std::string m_template;
  std::string m_terminator;
  engine::Handle<engine::Button> m_closeButton;
  engine::Handle<engine::Button> m_prevButton;
  engine::Handle<engine::Button> m_nextButton;
  engine::Handle<engine::Text> m_tabText;
  engine::Handle<engine::Text> m_headerText;
  engine::Handle<engine::Image> m_achievementSlider;
  engine::Handle<engine::Text> m_achievementText;
  engine::Handle<engine::Image> m_storyImage;

  std::string TemplateName() const override { return PrefabName; }
  const foundation::ScriptBinding& GetBinding() const override;

  void ListTitle(const std::string& title);
  void ListAreaName(const std::string& name);
  void ListProgress(int num);
  void ListImage(const std::string& image);
  void List(const foundation::JsonNode& lists, int listId, int prevId, int nextId);
  // Asks the scripts for a page: onTrigger("story").
  void OnOpenTrigger();

  // The story-choice texts the scripts receive.
  static std::string StoryTrigger(int listId, int storyId);

  const std::vector<engine::Handle<StoryDialogEntry>>& Entries() const { return m_entries; }
  int CurrentListId() const { return m_currentListId; }
  int PrevListId() const { return m_prevListId; }
  int NextListId() const { return m_nextListId; }
  const std::string& ImageName() const { return m_imageName; }
  // The button wait in progress.
  bool IsWaiting() const { return m_cancelTokenSource != nullptr; }

 protected:
  void StartChild() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // What a row's check answers: a row's id, or the star_short message's answer.
  struct CheckAnswer {
    bool fromMessage = false;
    int value = -1;
  };
  engine::Task<int> buttonTask();
  engine::Task<CheckAnswer> checkTask(int k);
  engine::Task<void> loopTask(int generation);
  engine::Task<void> LoadPicture(std::string name);
  void ClearEntries();
  void CancelWait();

  std::vector<engine::Handle<StoryDialogEntry>> m_entries;
  int m_currentListId = 0;
  int m_prevListId = 0;
  int m_nextListId = 0;
  std::string m_imageName;
  std::shared_ptr<engine::Sprite> m_picTexture;
  engine::AsyncOperationHandle<std::shared_ptr<engine::Sprite>> m_picHandle;
  std::unique_ptr<engine::CancellationTokenSource> m_cancelTokenSource;
  int m_loopGeneration = 0;
};

}  // namespace field
