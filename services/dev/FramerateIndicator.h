#pragma once
// Two small indicators for developers: a strip of coloured columns, one per recent frame, coloured by that
// frame's rate against thresholds, with the latest rate printed beside it; and the used memory in
// kilobytes and megabytes, written into a text every frame.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace services {

class FramerateIndicator : public engine::Component {
 public:
  struct ColorSetting {
    float m_threshold = 0;  // frames per second
    engine::Color m_color;
  };

  // The last m_size values; index 0 is the oldest. A ring of size 0 holds nothing and reads the default.
  template <class T>
  class RingBuffer {
   public:
    explicit RingBuffer(int size = 0) : m_size(std::max(0, size)), m_array(static_cast<std::size_t>(m_size)) {}
    int Size() const { return m_size; }
    void Enqueue(T item) {
      if (m_size == 0) return;
      m_head = (m_head + 1) % m_size;
      m_array[static_cast<std::size_t>(m_head)] = item;
    }
    T Head() const { return m_size == 0 ? T{} : m_array[static_cast<std::size_t>(m_head)]; }
    T operator[](int index) const {
      if (m_size == 0) return T{};
      const int at = ((m_head + 1 + index) % m_size + m_size) % m_size;
      return m_array[static_cast<std::size_t>(at)];
    }

   private:
    int m_size = 0;
    std::vector<T> m_array;
    int m_head = 0;
  };

  engine::Rect m_positionAndSize{4, 4, 64, 16};
  float m_stepWidth = 2;
  std::vector<ColorSetting> m_colorSettings;
  RingBuffer<float> m_history;

  // The colour of the first band whose threshold is at or below `value`; black when none is.
  engine::Color ColorOf(float value) const;
  // "{0:00.00}": at least two integer digits and two decimals.
  static std::string FormatRate(float rate);
  // The strip's boxes and the number, as the overlay draws them.
  struct Box {
    engine::Rect rect;
    engine::Color color;
  };
  std::vector<Box> Boxes() const;
  engine::Rect TextRect() const { return m_textRect; }

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  engine::Rect m_textRect;
  // The strip drawn on the canvas the indicator sits under (from the upper left, as the overlay places it).
  std::vector<engine::Handle<engine::Image>> m_columns;
  engine::Handle<engine::Text> m_rateText;
};

// The used memory, as the memory checker reports it in kilobytes: "2048KB  2MB". The checker is the
// process's resident size here; when it fails the label keeps its previous text.
class UIViewUsedMemory : public engine::Component {
 public:
  engine::Handle<engine::Text> memoryText;
  std::function<std::optional<long long>()> getUsedMemorySize = ResidentKilobytes;
  static std::string Format(long long kilobytes);
  static std::optional<long long> ResidentKilobytes();

 protected:
  void Update() override;
};

}  // namespace services
