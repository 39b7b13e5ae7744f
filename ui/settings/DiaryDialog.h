#pragma once
// The diary: the list of pages the story scripts supply (DiarySelectDialog, "DiarySelect") and one page
// with its picture, character icon, text and date (DiaryDialog, "DiaryDetail"). Both only show what they
// are given and wait for the player; Hide ends a wait as a close does.
#include <memory>
#include <string>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/JsonNode.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/presentation/IBeforeDestroyEventHandler.h"
#include "ui/dialogs/ShieldedDialog.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace ui {

// "DiaryPicture/" + the picture id in lower case + ".png".
std::string DiaryPictureAddress(const std::string& pictureId);

class DiaryDialog : public ShieldedDialog, public foundation::IScriptTarget {
 public:
  static constexpr const char* kTemplateName = "DiaryDetail";
  engine::Handle<engine::Button> m_closeButton;
  engine::Handle<engine::Image> m_picImage;
  engine::Handle<engine::Image> m_puppetIcon;
  engine::Handle<engine::Text> m_textArea;
  engine::Handle<engine::Text> m_dateArea;
  std::vector<std::shared_ptr<engine::Sprite>> m_iconSprite;
  std::string m_picId;
  std::shared_ptr<engine::Sprite> m_picTexture;
  std::shared_ptr<engine::CancellationTokenSource> m_cancelTokenSource;

  std::string TemplateName() const override { return kTemplateName; }
  void SetImage(const std::string& pictureId);
  // Fails with std::out_of_range for an index outside the icons.
  void SetIcon(int icon);
  void SetText(const std::string& text);
  // An ISO date and time, with an offset or in local time; shown as the local date ("yyyy/MM/dd"). Fails
  // with std::invalid_argument for text that is no date.
  void SetDate(const std::string& date);
  void Hide();
  // Always -1.
  engine::Task<int> OpenTask();
  // The scripts' face: SetImage(pictureId), SetIcon(icon), SetText(text), SetDate(date), Show (answered with
  // OpenTask's result when the page closes), Hide, OpenTask.
  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void StartChild() override;
  void OnEnable() override;
  void OnDisable() override { ReleasePicture(); }

 private:
  void ReleasePicture();
};

class DiarySelectEntry : public engine::Component, public foundation::IScriptTarget {
 public:
  engine::Handle<engine::GameObject> m_newArrival;
  engine::Handle<engine::Image> m_icon;
  engine::Handle<engine::Image> m_picImage;
  std::shared_ptr<engine::Sprite> m_picTexture;
  int DiaryId = 0;
  std::string PictureId;

  bool NewArrival() const;
  void SetNewArrival(bool on);
  void SetIcon(std::shared_ptr<engine::Sprite> sprite);
  engine::Button* button() const;
  // DiaryId, PictureId and NewArrival, read and written by member paths ("DiarySelect" then the row's name).
  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void OnEnable() override;
  void OnDisable() override { m_picTexture.reset(); }
};

class DiarySelectDialog : public ShieldedDialog,
                          public foundation::IBeforeDestroyEventHandler,
                          public foundation::IScriptTarget {
 public:
  static constexpr const char* kTemplateName = "DiarySelect";
  static constexpr const char* kEntryTemplate = "DiarySelect/Entry";
  engine::Handle<engine::Button> m_closeButton;
  engine::Handle<engine::Transform> m_content;
  engine::Handle<DiarySelectEntry> m_template;
  std::vector<std::shared_ptr<engine::Sprite>> m_iconSprite;
  std::vector<engine::Handle<DiarySelectEntry>> m_entryList;
  std::shared_ptr<engine::CancellationTokenSource> m_cancelTokenSource;

  std::string TemplateName() const override { return kTemplateName; }
  void OnOpenTrigger();
  // Replaces every row; fails with std::invalid_argument "values is empty." for no array.
  void List(const foundation::JsonNode& values);
  void Add(const foundation::JsonNode& node);
  void Hide();
  // The chosen row's diary id, or 0 when closed.
  engine::Task<int> OpenTask();
  engine::Task<int> buttonTask();
  void OnBeforeDestroy() override { DeleteRows(); }
  // OnOpenTrigger, List(values), Add(node), Show (answered with the chosen id when the list closes), Hide,
  // OpenTask and buttonTask.
  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void StartChild() override;
  void OnDestroy() override { DeleteRows(); }

 private:
  void DeleteRows();
};

}  // namespace ui
