#pragma once
// The two pages of every profile: the basic page (name, title, favourite word, last login, public id,
// level badge, icon) and the detail page (favourite puzzle partner, play statistics, start date, birthday,
// friendship date). Both draw from the record the dialog hands its tabs; the own-profile and friend-profile
// pages derive from them and act on their control elements.
#include <array>
#include <string>
#include <vector>

#include "ui/friends/ProfileDialog.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace ui {

class ProfileBasicTab : public ProfileDialogTab {
 public:
  enum BasicViewText { UserName = 0, UserTitle = 1, FavoliteWord = 2, LastLogin = 3, PublicID = 4 };

  std::vector<engine::Handle<engine::Text>> m_texts;
  engine::Handle<engine::Image> m_userIcon;
  engine::Handle<ProfileLevelIcon> m_levelIcon;

  void SetValue(ProfileRecord value) override;
  void updateDisplayItems();
  std::string TextAt(int index) const;

 protected:
  void OnDestroy() override { m_puppetSprite.Reset(nullptr); }

 private:
  HeldSprite m_puppetSprite;
};

class ProfileDetailTab : public ProfileDialogTab {
 public:
  enum DetailViewText {
    FavolitePuppet = 0, MobCount = 1, TotalWordCount = 2, WordCount = 3, TotalPieceCount = 4,
    StartDate = 5, BirthDay = 6, FriendDate = 7
  };
  static constexpr const char* kSecret = "ヒミツ";
  static constexpr const char* kNoDate = "----/--/--";

  std::vector<engine::Handle<engine::Text>> m_texts;
  engine::Handle<engine::Image> m_puzzlePuppet;
  // One picture and one display label per puzzle partner, indexed like the partner counters.
  std::vector<std::shared_ptr<engine::Sprite>> m_puppetIcons;
  std::vector<std::string> m_puppetLabels;

  void SetValue(ProfileRecord value) override;
  virtual void UpdateText();
  void SetText(int index, const std::string& text);
  std::string TextAt(int index) const;

  // The first partner index with the highest count; 0 when every count is 0.
  static int FavoritePuppet(const std::vector<int>& counts);
};

}  // namespace ui
