#pragma once
// A cue sheet: named sounds with their category, volume and loop flag, read from JSON in the content.
// A cue's sound is either a file (a loose file under the content folder, or an entry of the sound archive
// the sheet is bound to) or a generated tone, so the game sounds without shipped wave files:
//   {"name": "Puzzle",
//    "cues": {"se_puz_shuffle_piece": {"tone": 660, "seconds": 0.12, "category": "SE", "volume": 0.8},
//             "bgm_title": {"file": "bgm/title.wav", "category": "BGM", "loop": true,
//                           "selector": "MainTheme", "labels": {"Field": "bgm/field.wav"}}}}
// A cue with a selector plays, when the player's label of that selector names one of its "labels", that
// label's file instead of its own (an arrangement picked by a game-wide switch).
// Unknown members are ignored; a cue with neither a file nor a positive tone, or a member of the wrong
// JSON type, refuses the whole sheet.
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

struct Cue {
  std::string name;
  std::string file;         // empty for a tone
  double toneHz = 0;        // above 0 for a tone
  double seconds = 0.2;     // a tone's length
  std::string category = "SE";
  float volume = 1;         // 0 to 1
  bool loop = false;
  std::string selector;                          // empty: no arrangements
  std::map<std::string, std::string> labelFiles;  // selector label -> file
};

struct CueSheet {
  std::string name;
  std::map<std::string, Cue> cues;

  // The sheet in `text`; none with `error` set. `fallbackName` is used when the text names none.
  static std::optional<CueSheet> Parse(const std::string& text, const std::string& fallbackName, std::string& error);
};

}  // namespace engine
