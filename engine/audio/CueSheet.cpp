/*
 * Reads a cue sheet from JSON text and refuses it whole at the first problem, so a caller gets
 * either a fully checked sheet or none with `error` naming the cue and the reason. Each cue starts
 * from the defaults in Cue, takes over the members it knows, and is then checked as a whole.
 */
#include "engine/audio/CueSheet.h"

#include <nlohmann/json.hpp>

namespace engine {

std::optional<CueSheet> CueSheet::Parse(const std::string& text, const std::string& fallbackName, std::string& error) {
  // The last argument turns exceptions off; broken text comes back as a discarded value, caught by
  // the next check.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "the cue sheet is not a JSON object";
    return std::nullopt;
  }
  CueSheet sheet;
  sheet.name = fallbackName;
  if (auto n = j.find("name"); n != j.end()) {
    if (!n->is_string()) {
      error = "the cue sheet's \"name\" is not text";
      return std::nullopt;
    }
    sheet.name = n->get<std::string>();
  }
  auto cues = j.find("cues");
  if (cues == j.end() || !cues->is_object()) {
    error = "the cue sheet has no \"cues\" object";
    return std::nullopt;
  }
  for (const auto& [name, v] : cues->items()) {
    auto fail = [&error, &name](const std::string& why) {
      error = "cue \"" + name + "\": " + why;
      return std::nullopt;
    };
    if (!v.is_object()) return fail("not an object");
    Cue cue;
    cue.name = name;
    for (const auto& [key, value] : v.items()) {
      if (key == "file") {
        if (!value.is_string()) return fail("\"file\" is not text");
        cue.file = value.get<std::string>();
      } else if (key == "tone" || key == "seconds" || key == "volume") {
        if (!value.is_number()) return fail("\"" + key + "\" is not a number");
        const double d = value.get<double>();
        if (key == "tone") cue.toneHz = d;
        else if (key == "seconds") cue.seconds = d;
        else cue.volume = static_cast<float>(d);
      } else if (key == "category") {
        if (!value.is_string()) return fail("\"category\" is not text");
        cue.category = value.get<std::string>();
      } else if (key == "selector") {
        if (!value.is_string()) return fail("\"selector\" is not text");
        cue.selector = value.get<std::string>();
      } else if (key == "labels") {
        if (!value.is_object()) return fail("\"labels\" is not an object");
        for (const auto& [label, file] : value.items()) {
          // An empty file name has to be refused here, because the player takes an empty file to
          // mean a tone.
          if (!file.is_string() || file.get<std::string>().empty()) return fail("label \"" + label + "\" names no file");
          cue.labelFiles[label] = file.get<std::string>();
        }
      } else if (key == "loop") {
        if (!value.is_boolean()) return fail("\"loop\" is not true or false");
        cue.loop = value.get<bool>();
      }
    }
    // These checks wait until all members are read, since they compare members that may come in
    // either order. A zero or negative tone counts as none.
    if (cue.file.empty() && !(cue.toneHz > 0)) return fail("names neither a file nor a tone");
    if (!cue.file.empty() && cue.toneHz > 0) return fail("names both a file and a tone");
    if (!cue.labelFiles.empty() && cue.selector.empty()) return fail("has labels but no selector");
    // Applies to file cues too; one without \"seconds\" passes on the default 0.2. Exactly 600 is
    // allowed, 0 is not.
    if (!(cue.seconds > 0) || cue.seconds > 600) return fail("its length is not between 0 and 600 seconds");
    if (!(cue.volume >= 0 && cue.volume <= 1)) return fail("its volume is not between 0 and 1");
    sheet.cues.emplace(name, std::move(cue));
  }
  return sheet;
}

}  // namespace engine
