/*
 * Lists the six drawable colours and turns colour names from text into labels, so that Random is
 * understood as text but is not in the list.
 */
#include "puzzle/board/BoardTypes.h"

#include <cctype>
#include <string>

namespace puzzle::board::PieceColor {

std::vector<ColorLabel> GetColorList() {
  return {ColorLabel::White, ColorLabel::Black, ColorLabel::Red, ColorLabel::Blue, ColorLabel::Green, ColorLabel::Yellow};
}

ColorLabel StringToColorLabel(std::string_view text) {
  std::string lower;
  // The cast to unsigned char matters because tolower is undefined for negative char values; "ReD"
  // becomes "red" here.
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "random") return ColorLabel::Random;
  if (lower == "white") return ColorLabel::White;
  if (lower == "black") return ColorLabel::Black;
  if (lower == "red") return ColorLabel::Red;
  if (lower == "blue") return ColorLabel::Blue;
  if (lower == "yellow") return ColorLabel::Yellow;
  if (lower == "green") return ColorLabel::Green;
  return ColorLabel::None;
}

}  // namespace puzzle::board::PieceColor
