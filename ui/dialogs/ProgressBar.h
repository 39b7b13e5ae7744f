#pragma once
// Progress of a long job over an image's fill amount and an optional percentage text. The job is divided
// into weighted sections, a section optionally into equal child steps; Report takes the fine progress
// within the current step (the downloaders hand it their fractions). A bar without a usable section (none,
// or weights summing to 0 or less) is refused with an error in the log and works as one whole section.
#include <string>
#include <vector>

#include "engine/Handle.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace ui {

class ProgressBar {
 public:
  ProgressBar(engine::Image* image, engine::Text* text, int count);
  ProgressBar(engine::Image* image, engine::Text* text, std::vector<float> sections);

  // Divides the current section into `count` equal steps and starts at step 0; a count below 0 is refused.
  void SetChildSection(int count);
  // To step `next` of a divided section (0: the following one; reaching the count finishes the section), or
  // to the start of section `next` (0: the following). Beyond the last section fails with std::out_of_range.
  void Next(int next = 0);
  // Fine progress between 0 and 1 within the current step.
  void Report(float value);
  // Shows a value between 0 and 1.
  void SetValue(float value);

  float value() const { return m_value; }
  int parentSection() const { return m_parentSection; }
  const std::vector<float>& sectionBases() const { return m_sectionBases; }
  // The text shown for a value ("{0:0.0}%": 0.5 -> "50.0%").
  static std::string Format(float value);

 private:
  void Initialize();

  std::vector<float> m_sectionSpans;
  std::vector<float> m_sectionBases;
  int m_currentSection = 0;
  engine::Handle<engine::Image> m_image;
  engine::Handle<engine::Text> m_text;
  int m_parentSection = 0;
  int m_childSection = 0;
  float m_value = 0;
};

}  // namespace ui
