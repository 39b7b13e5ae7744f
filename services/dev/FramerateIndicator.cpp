/*
 * Draws recent frame rates as coloured columns with the latest rate as a number, and separately
 * prints the process's memory use. Start sizes the history and builds one image per slot; Update
 * then records each frame's rate, and LateUpdate recolours the fixed columns from the history, so
 * the colours move left while the images stay in place.
 */
#include "services/dev/FramerateIndicator.h"

#include <cmath>
#include <fstream>

#include <fmt/format.h>
#include <unistd.h>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogBuilder.h"

namespace services {

void FramerateIndicator::Start() {
  const float width = m_positionAndSize.width, height = m_positionAndSize.height;
  // One slot per whole step: a width of 64 with steps of 2 gives 32 columns. A step of 0 or less
  // gives none and avoids the division.
  const int size = m_stepWidth > 0 ? static_cast<int>(std::floor(width / m_stepWidth)) : 0;
  // Made before the canvas check, so the history and Boxes also work without a canvas. The slots
  // start at 0, which colours the columns as a rate of 0 until frames fill them.
  m_history = RingBuffer<float>(size);
  m_textRect = {m_positionAndSize.x + width - 2.6f * height, m_positionAndSize.y, 2.6f * height, height};
  if (!GetComponentInParent<engine::Canvas>()) return;
  using ui::DialogBuilder::NewRect;
  for (const auto& box : Boxes()) {
    // The boxes measure down from the upper left, while the canvas wants a centre with y pointing
    // up: a box at (4, 4) of 2 by 16 goes to (5, -12).
    auto* rect = NewRect("Column", transform(), {0, 1}, {0, 1}, {box.rect.x + box.rect.width / 2, -box.rect.y - box.rect.height / 2},
                         {box.rect.width, box.rect.height});
    m_columns.push_back(ui::DialogBuilder::AddPanel(rect, box.color));
  }
  auto* textRect = NewRect("Rate", transform(), {0, 1}, {0, 1},
                           {m_textRect.x + m_textRect.width / 2, -m_textRect.y - m_textRect.height / 2},
                           {m_textRect.width, m_textRect.height});
  m_rateText = ui::DialogBuilder::AddText(textRect, FormatRate(0), static_cast<int>(std::floor(height)),
                                          engine::TextAnchor::MiddleRight, engine::Color::white());
  m_rateText->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
}

void FramerateIndicator::LateUpdate() {
  if (m_columns.empty()) return;
  const auto boxes = Boxes();
  for (std::size_t i = 0; i < boxes.size() && i < m_columns.size(); ++i)
    if (auto* column = m_columns[i].Get()) column->SetColor(boxes[i].color);
  if (auto* text = m_rateText.Get()) text->SetText(FormatRate(m_history.Head()));
}

void FramerateIndicator::Update() {
  // A frame of no game time (the time scale at 0) has no rate.
  const float dt = engine::Engine::Current().time.deltaTime;
  m_history.Enqueue(dt > 0 ? 1.0f / dt : 0.0f);
}

// The first match wins, so the bands must run from the highest threshold down: with 55, 25 and 0,
// a rate of 40 takes the band of 25.
engine::Color FramerateIndicator::ColorOf(float value) const {
  for (const auto& band : m_colorSettings)
    if (band.m_threshold <= value) return band.m_color;
  return engine::Color(0, 0, 0, 1);
}

// The width of 5 includes the point and the decimals: 9.5 gives "09.50" and 144 gives "144.00".
std::string FramerateIndicator::FormatRate(float rate) { return fmt::format("{:05.2f}", rate); }

std::vector<FramerateIndicator::Box> FramerateIndicator::Boxes() const {
  std::vector<Box> boxes;
  for (int i = 0; i < m_history.Size(); ++i)
    boxes.push_back({{m_positionAndSize.x + m_stepWidth * static_cast<float>(i), m_positionAndSize.y, m_stepWidth,
                      m_positionAndSize.height},
                     ColorOf(m_history[i])});
  return boxes;
}

std::string UIViewUsedMemory::Format(long long kilobytes) {
  // Both as single-precision numbers, so the megabytes carry a short fraction.
  const float kb = static_cast<float>(kilobytes);
  // For example, 1536 gives "1536KB  1.5MB".
  return fmt::format("{}KB  {}MB", kb, kb / 1024.0f);
}

std::optional<long long> UIViewUsedMemory::ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return std::nullopt;
  // The second field of statm counts resident pages: with pages of 4096 bytes, 500 of them make
  // 500 * 4 = 2000 kilobytes.
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

void UIViewUsedMemory::Update() {
  if (!getUsedMemorySize) return;
  const auto kilobytes = getUsedMemorySize();
  if (!kilobytes) return;
  if (auto* text = memoryText.Get()) text->SetText(Format(*kilobytes));
}

}  // namespace services
