/*
 * Maps progress through weighted sections and their child steps to one value between 0 and 1,
 * shown as fill and text. The constructors scale the weights to spans summing to 1, and Initialize
 * adds them up into each section's starting value. Next moves the position, Report fills in the
 * part within it, and both end in SetValue.
 */
#include "ui/dialogs/ProgressBar.h"

#include <fmt/format.h>

#include <numeric>
#include <stdexcept>

#include "engine/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace ui {

ProgressBar::ProgressBar(engine::Image* image, engine::Text* text, int count) : m_image(image), m_text(text) {
  if (count <= 0) {
    engine::Log::Error("ProgressBar: {} sections make no bar; using one", count);
    count = 1;
  }
  m_sectionSpans.assign(static_cast<std::size_t>(count), 1.0f / static_cast<float>(count));
  Initialize();
}

ProgressBar::ProgressBar(engine::Image* image, engine::Text* text, std::vector<float> sections)
    : m_image(image), m_text(text) {
  const float sum = std::accumulate(sections.begin(), sections.end(), 0.0f);
  // Written as a negated comparison so that a NaN sum is refused too.
  if (sections.empty() || !(sum > 0)) {
    engine::Log::Error("ProgressBar: section weights summing to {} make no bar; using one section", sum);
    sections = {1.0f};
  }
  // Summed anew because the list may just have been replaced. Weights 1 and 3 give spans 0.25 and
  // 0.75.
  const float total = std::accumulate(sections.begin(), sections.end(), 0.0f);
  for (float s : sections) m_sectionSpans.push_back(s / total);
  Initialize();
}

void ProgressBar::Initialize() {
  m_parentSection = m_childSection = m_currentSection = 0;
  // One more base than spans: spans 0.25 and 0.75 give bases 0, 0.25 and 1, the last being the
  // finished bar.
  m_sectionBases.assign(m_sectionSpans.size() + 1, 0.0f);
  float base = 0;
  for (std::size_t i = 0; i < m_sectionSpans.size(); ++i) {
    m_sectionBases[i] = base;
    base += m_sectionSpans[i];
  }
  // Set outright, because adding up floats may miss 1 slightly and Report relies on this end
  // value.
  m_sectionBases.back() = 1.0f;
  SetValue(0);
}

void ProgressBar::SetChildSection(int count) {
  if (count < 0) {
    engine::Log::Error("ProgressBar: {} child steps refused", count);
    return;
  }
  m_childSection = count;
  m_currentSection = 0;
}

void ProgressBar::Next(int next) {
  const int sections = static_cast<int>(m_sectionSpans.size());
  float v;
  if (m_childSection != 0) {
    m_currentSection = next != 0 ? next : m_currentSection + 1;
    if (m_currentSection < m_childSection) {
      // In section 1 of that example with 4 child steps, step 1 shows 0.25 + 0.75 / 4 * 1 =
      // 0.4375.
      v = m_sectionBases.at(static_cast<std::size_t>(m_parentSection)) +
          m_sectionSpans.at(static_cast<std::size_t>(m_parentSection)) / static_cast<float>(m_childSection) *
              static_cast<float>(m_currentSection);
    } else {
      if (m_parentSection + 1 > sections) throw std::out_of_range("ProgressBar: past the last section");
      ++m_parentSection;
      // The finished section's division is dropped, so the next section is whole until
      // SetChildSection is called again.
      m_childSection = m_currentSection = 0;
      v = m_sectionBases[static_cast<std::size_t>(m_parentSection)];
    }
  } else {
    const int p = next != 0 ? next : m_parentSection + 1;
    // Equality is allowed: it is the finished state, whose base is 1.
    if (p > sections || p < 0) throw std::out_of_range("ProgressBar: past the last section");
    m_parentSection = p;
    v = m_sectionBases[static_cast<std::size_t>(p)];
  }
  SetValue(v);
}

void ProgressBar::Report(float value) {
  const auto p = static_cast<std::size_t>(m_parentSection);
  float b = m_sectionBases[p];
  // A finished bar has no span left, so the width is 0 and any report keeps it at 1. The index
  // test also guards the spans, which have one entry fewer than the bases.
  float w = b < 1 && p < m_sectionSpans.size() ? m_sectionSpans[p] : 0;
  if (m_childSection != 0) {
    w /= static_cast<float>(m_childSection);
    b += w * static_cast<float>(m_currentSection);
  }
  SetValue(b + w * value);
}

std::string ProgressBar::Format(float value) { return fmt::format("{:.1f}%", value * 100.0f); }

void ProgressBar::SetValue(float value) {
  m_value = value;
  if (auto* img = m_image.Get()) img->SetFillAmount(value);
  if (auto* t = m_text.Get()) t->SetText(Format(value));
}

}  // namespace ui
