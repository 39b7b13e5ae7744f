#pragma once
// The field on its own: the outdoor field's template from the field settings of the content folder,
// loaded by the grow manager, seen through the field camera inside the field's border. Drag with the
// mouse (or a finger) to move over it, turn the wheel to zoom.
#include <string>

namespace demos {

inline constexpr const char* FieldDemoScene = "FieldDemo";
// False (with the reason) when the content's field settings cannot be read.
bool RegisterFieldDemo(const std::string& contentDir, std::string& error);

}  // namespace demos
