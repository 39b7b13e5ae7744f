#pragma once
// The story scripts of the content, copied once into the fuzz program's work folder ("story/"), so a page
// written there loads the real bridge, scene machinery and chapters by their relative names.
#include <filesystem>

#include "FuzzFiles.h"

namespace fuzz {

inline const std::filesystem::path& StoryFolder() {
  static const std::filesystem::path folder = [] {
    const auto to = WorkFolder() / "story";
    std::filesystem::create_directories(to);
    std::filesystem::copy(MT_SOURCE_DIR "/content/scripts", to,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    return to;
  }();
  return folder;
}

}  // namespace fuzz
