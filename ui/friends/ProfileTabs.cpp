/*
 * Fills the two profile pages from the record they are given. SetValue stores it through the base
 * class and redraws, and GetPlayerData turns either kind of record into one form, so the drawing
 * code is the same for the player and for others. A record that is absent or does not read leaves
 * the page as it stands.
 */
#include "ui/friends/ProfileTabs.h"

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/PlayerRecords.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"

namespace ui {

using namespace engine;

namespace {

// A bad index or a missing text reads as an empty string, the same as a text that is empty.
std::string Read(const std::vector<Handle<Text>>& texts, int index) {
  if (index < 0 || index >= static_cast<int>(texts.size()) || !texts[index]) return {};
  return texts[index]->text();
}

}  // namespace

void ProfileBasicTab::SetValue(ProfileRecord value) {
  // The base must store the value first, because the redraw reads it back through GetPlayerData.
  ProfileDialogTab::SetValue(std::move(value));
  updateDisplayItems();
}

std::string ProfileBasicTab::TextAt(int index) const { return Read(m_texts, index); }

void ProfileBasicTab::updateDisplayItems() {
  auto record = GetPlayerData();
  if (!record) return;
  auto set = [this](int index, const std::string& text) {
    if (index < static_cast<int>(m_texts.size()) && m_texts[index]) m_texts[index]->SetText(text);
  };
  set(UserName, record->you);
  set(UserTitle, record->title);
  set(FavoliteWord, record->favoliteWord);
  set(LastLogin, ProfileDialogUtil::ConvLastLogin(record->LastLogin()));
  set(PublicID, record->publicId);
  // The level badge and the icon load on their own, so the texts above show without waiting for
  // them.
  if (m_levelIcon) m_levelIcon->Set(record->puzzleLevel);
  auto icon = ProfileDialogUtil::UserIconRecord(record->userIcon);
  // With no icon record at all, the sprite already shown stays.
  if (!icon) return;
  m_puppetSprite.Load("ItemIcon/" + icon->id + ".png", m_userIcon.Get(), gameObject());
}

// The strict comparison lets the lowest index win a tie: {3, 7, 7} gives 1. An empty list or one
// without positive counts gives 0, so the first puppet is shown.
int ProfileDetailTab::FavoritePuppet(const std::vector<int>& counts) {
  int best = 0, index = 0;
  for (int i = 0; i < static_cast<int>(counts.size()); ++i)
    if (counts[i] > best) {
      best = counts[i];
      index = i;
    }
  return index;
}

void ProfileDetailTab::SetValue(ProfileRecord value) {
  ProfileDialogTab::SetValue(std::move(value));
  UpdateText();
}

void ProfileDetailTab::SetText(int index, const std::string& text) {
  if (index >= 0 && index < static_cast<int>(m_texts.size()) && m_texts[index]) m_texts[index]->SetText(text);
}

std::string ProfileDetailTab::TextAt(int index) const { return Read(m_texts, index); }

void ProfileDetailTab::UpdateText() {
  auto record = GetPlayerData();
  if (!record) return;
  auto* app = foundation::AppData::Instance();
  // Compared by public id, so the player's own entry counts as own even when it comes as an
  // account, and its birthday shows despite being undisclosed.
  const bool own = app && record->publicId == app->PublicId();
  const int favorite = FavoritePuppet(record->usePuzzlePuppet.count);
  if (m_puzzlePuppet && favorite < static_cast<int>(m_puppetIcons.size()))
    m_puzzlePuppet->SetSprite(m_puppetIcons[static_cast<std::size_t>(favorite)]);
  // Icons and labels are separate lists, each with its own bounds check, so a short one leaves
  // just its own part unchanged.
  if (favorite < static_cast<int>(m_puppetLabels.size())) SetText(FavolitePuppet, m_puppetLabels[favorite]);
  SetText(MobCount, std::to_string(record->totalMobCount) + "人");
  SetText(TotalWordCount, std::to_string(record->totalWordCount));
  SetText(WordCount, std::to_string(record->wordCount));
  SetText(TotalPieceCount, std::to_string(record->totalPieceCount));
  SetText(StartDate, ProfileDialogUtil::ShortDate(record->StartDate()));
  if (own || record->discloseBirthDate) {
    // An unset month or day shows as 1; the record itself keeps its 0 (it may be the saved one).
    const int month = record->birthmonth == 0 ? 1 : record->birthmonth;
    const int day = record->birthday == 0 ? 1 : record->birthday;
    // 2020 is a leap year, so February 29 passes. A date out of range, such as April 31, leaves
    // the text unchanged.
    if (month >= 1 && month <= 12 && day >= 1 && day <= foundation::DateTime::DaysInMonth(2020, month))
      SetText(BirthDay, ProfileDialogUtil::MonthDay(month, day));
  } else {
    SetText(BirthDay, kSecret);
  }
  // The player's own record is no account, so the friend date is left untouched for it.
  const api::SupportAccount* account = GetAccountData();
  if (!account) return;
  // Stays in place unless the account is a friend with an update time in range.
  std::string friendDate = kNoDate;
  if (account->friend_status() == api::FRIEND && account->has_update_time()) {
    // The range is checked before the conversion to milliseconds, which keeps the multiplication
    // from overflowing.
    const auto seconds = account->update_time().seconds();
    if (seconds >= 0 && seconds < 253402300800LL)  // before the year 10000
      friendDate = ProfileDialogUtil::ShortDate(foundation::FromMillisecondsSinceUnixEpoch(seconds * 1000));
  }
  SetText(FriendDate, friendDate);
}

}  // namespace ui
