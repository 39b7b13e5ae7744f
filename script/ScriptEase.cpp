/*
 * Turns a script's easing text into an engine curve, trying a short run of digits first and a name
 * second, with OutQuad as the answer when neither fits.
 */
#include "script/ScriptEase.h"

#include <cctype>

namespace script {
namespace {

// The casts to unsigned char are needed because tolower is undefined for negative char values.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

engine::Ease EaseFromScript(std::string_view easing) {
  if (easing.empty()) return engine::Ease::OutQuad;
  // The limit of three characters keeps the sum below far from int overflow.
  bool digits = easing.size() <= 3;
  for (char c : easing) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  if (digits) {
    int number = 0;
    for (char c : easing) number = number * 10 + (c - '0');
    // Scripts count from 1 and the enum from 0: "7" becomes index 6, while "0" falls through to
    // OutQuad.
    if (number >= 1 && number <= engine::kEaseCount) return static_cast<engine::Ease>(number - 1);
    return engine::Ease::OutQuad;
  }
  for (int i = 0; i < engine::kEaseCount; ++i) {
    const auto ease = static_cast<engine::Ease>(i);
    if (SameIgnoringCase(engine::EaseName(ease), easing)) return ease;
  }
  return engine::Ease::OutQuad;
}

}  // namespace script
