#pragma once
// Plays named animator states whose clip lengths come from content data, and calls back when a clip with
// an end event finishes (the destroy clip's end removes its piece). Time is the engine's scaled frame time,
// so a headless run ends clips on exactly the frames a windowed one does. A stand-in until the engine's
// animator can be driven from the same data; the board only uses Play, CrossFade and the end callback.
#include <functional>
#include <map>
#include <string>

#include "engine/Component.h"

namespace puzzle::board {

struct ClipInfo {
  float length = 0;       // seconds
  bool loop = false;
  bool endEvent = false;  // calls the end callback when a non-looping clip finishes
};

// Clip lengths by state name (content data); unknown states are treated as looping idles.
class AnimationClipTable {
 public:
  void Set(const std::string& state, ClipInfo info) { m_clips[state] = info; }
  const ClipInfo* Find(const std::string& state) const {
    auto it = m_clips.find(state);
    return it == m_clips.end() ? nullptr : &it->second;
  }
  // The table pieces use unless content data gives another.
  static AnimationClipTable& PieceDefaults();

 private:
  std::map<std::string, ClipInfo> m_clips;
};

class ClipAnimator : public engine::Component {
 public:
  void SetClips(const AnimationClipTable* table) { m_table = table; }
  void Play(const std::string& state) { CrossFade(state, 0); }
  void CrossFade(const std::string& state, float fadeSeconds);
  const std::string& CurrentState() const { return m_state; }
  // Called with the state name when a clip with an end event finishes.
  std::function<void(const std::string&)> onClipEnd;

 protected:
  void Update() override;

 private:
  const AnimationClipTable* m_table = nullptr;
  std::string m_state;
  float m_remaining = 0;
  bool m_pendingEnd = false;
};

}  // namespace puzzle::board
