#pragma once
// Clip lengths by state name, for a piece kind that times its clips itself (see PieceAnimator::SetClips).
// The defaults are the piece controller's clips.
#include <map>
#include <string>

#include "puzzle/board/PieceAnimator.h"

namespace puzzle::board {

struct ClipInfo {
  float length = 0;       // seconds
  bool loop = false;
  bool endEvent = false;  // calls the end callback when a non-looping clip finishes
};

class AnimationClipTable {
 public:
  void Set(const std::string& state, ClipInfo info) { m_clips[state] = info; }
  const ClipInfo* Find(const std::string& state) const {
    auto it = m_clips.find(state);
    return it == m_clips.end() ? nullptr : &it->second;
  }
  // The built-in piece controller's clips, a clip with events counting as one with an end event.
  static AnimationClipTable& PieceDefaults();

 private:
  std::map<std::string, ClipInfo> m_clips;
};

}  // namespace puzzle::board
