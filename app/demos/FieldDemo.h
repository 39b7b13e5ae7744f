#pragma once
// The outdoor field on its own: the field template the home stage loads, seen through an orthographic
// camera placed from the field settings, with its structures stepping through their growth stages one
// after another, as the story scripts would move them.
#include <string>

namespace demos {

inline constexpr const char* FieldDemoScene = "FieldDemo";
// `fieldName`: an entry of the content's field settings ("Field", "Room", "Minimal").
void RegisterFieldDemo(const std::string& contentDir, const std::string& fieldName);

}  // namespace demos
