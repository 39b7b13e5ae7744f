#pragma once
// The system clipboard: one text written and read. With a window it is the desktop's clipboard; without
// one (headless, tests) the text is kept in the process.
#include <string>

namespace engine {

class Clipboard {
 public:
  static void SetText(const std::string& text);
  static std::string GetText();
};

}  // namespace engine
