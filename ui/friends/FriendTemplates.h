#pragma once
// The object templates of the friends screen and the two profiles, laid out in code on the 1280x720
// reference screen: "FriendListDialog", "FriendProfileDialog" and "MyProfileDialog".
namespace ui {

void RegisterFriendTemplates();

}  // namespace ui
