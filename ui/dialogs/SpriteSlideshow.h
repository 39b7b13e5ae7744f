#pragma once
// Cross-fades a list of sprites on two images in turn, by itself, from its first run until it is destroyed.
// On its first run both images turn fully transparent; then a timer fires at once and every
// m_timeSpanSeconds: the first firing shows a slide on the first image at once, later ones alternate the
// images, the incoming one fading in while the other fades out over m_transitionSeconds of unscaled time.
// The order is the list order or, by default, shuffled anew for every cycle without showing a slide twice
// in a row at the seam between two cycles. A slideshow without sprites is refused with an error.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
}  // namespace engine

namespace ui {

// Slides in list order, back to 0 after the last; Next fails with std::out_of_range for an empty list.
class OriginalSequence {
 public:
  explicit OriginalSequence(int size) : m_size(size) {}
  int Next();

 private:
  int m_size;
  int m_currentIndex = 0;
};

// Slides in a random permutation per cycle (each index gets a random key in [0, 1], sorted by key); a cycle
// whose first slide is the one just shown swaps it with its last. Fails with std::invalid_argument for an
// empty list.
class ShuffledSequence {
 public:
  // `random` gives the keys; the current engine's generator by default.
  explicit ShuffledSequence(int size, std::function<float()> random = {});
  int Next();
  const std::vector<int>& currentOrders() const { return m_currentOrders; }

 private:
  void MakeOrder(int avoidFirst);

  int m_size;
  std::vector<int> m_currentOrders;
  int m_currentIndex = 0;
  std::function<float()> m_random;
};

class SpriteSlideshow : public engine::Component {
 public:
  engine::Handle<engine::Image> m_targetImage1, m_targetImage2;
  std::vector<std::shared_ptr<engine::Sprite>> m_sprites;
  float m_timeSpanSeconds = 2;
  float m_transitionSeconds = 0.5f;
  bool m_isRandom = true;

  // Firings so far.
  int firings() const { return m_firings; }

 protected:
  void Start() override;

 private:
  void Fire();
  void Show(engine::Image* image, engine::Tween& tween, int slide, float to);
  static engine::Task<void> Run(engine::Handle<SpriteSlideshow> self, float span, engine::CancellationToken ct);

  std::function<int()> m_next;
  engine::Tween m_fade1, m_fade2;
  int m_firings = 0;
};

}  // namespace ui
