#include "ui/dialogs/SpriteSlideshow.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Graphic.h"

namespace ui {

using namespace engine;

int OriginalSequence::Next() {
  if (m_size <= 0) throw std::out_of_range("a slideshow without slides");
  const int index = m_currentIndex;
  m_currentIndex = (m_currentIndex + 1) % m_size;
  return index;
}

ShuffledSequence::ShuffledSequence(int size, std::function<float()> random)
    : m_size(size), m_random(std::move(random)) {
  if (m_size <= 0) throw std::invalid_argument("a slideshow without slides");
  if (!m_random) m_random = [] { return Engine::Current().random.Value(); };
  MakeOrder(-1);
}

void ShuffledSequence::MakeOrder(int avoidFirst) {
  std::vector<float> keys(static_cast<std::size_t>(m_size));
  for (auto& k : keys) k = m_random();
  m_currentOrders.resize(keys.size());
  std::iota(m_currentOrders.begin(), m_currentOrders.end(), 0);
  std::stable_sort(m_currentOrders.begin(), m_currentOrders.end(),
                   [&keys](int a, int b) { return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)]; });
  if (m_currentOrders.front() == avoidFirst) std::swap(m_currentOrders.front(), m_currentOrders.back());
  m_currentIndex = 0;
}

int ShuffledSequence::Next() {
  const int index = m_currentOrders[static_cast<std::size_t>(m_currentIndex)];
  if (++m_currentIndex >= m_size) MakeOrder(index);
  return index;
}

namespace {
void SetAlpha(Image* image, float a) {
  if (image) image->SetAlpha(a);
}
}  // namespace

void SpriteSlideshow::Start() {
  SetAlpha(m_targetImage1.Get(), 0);
  SetAlpha(m_targetImage2.Get(), 0);
  const int count = static_cast<int>(m_sprites.size());
  if (count == 0) {
    Log::Error("SpriteSlideshow '{}': no sprites to show", gameObject()->name());
    return;
  }
  if (m_isRandom) {
    auto order = std::make_shared<ShuffledSequence>(count);
    m_next = [order] { return order->Next(); };
  } else {
    auto order = std::make_shared<OriginalSequence>(count);
    m_next = [order] { return order->Next(); };
  }
  Fire();
  Run(this, m_timeSpanSeconds, GetCancellationTokenOnDestroy()).Forget();
}

Task<void> SpriteSlideshow::Run(Handle<SpriteSlideshow> self, float span, CancellationToken ct) {
  for (;;) {
    co_await Delay(span, ct);
    if (!self) co_return;
    self->Fire();
  }
}

void SpriteSlideshow::Show(Image* image, Tween& tween, int slide, float to) {
  if (!image) return;
  tween.Kill(false);
  if (slide >= 0) image->SetSprite(m_sprites[static_cast<std::size_t>(slide)]);
  Handle<Image> h = image;
  auto get = [h] { return h ? h->alpha() : 0.0f; };
  auto set = [h](const float& a) { if (auto* g = h.Get()) g->SetAlpha(a); };
  tween = tween::To<float>(get, set, to, m_transitionSeconds);
  tween.SetUpdate(true);
  tween.SetLink(image);
}

void SpriteSlideshow::Fire() {
  const int n = m_firings++;
  const int slide = m_next();
  Image* first = m_targetImage1.Get();
  Image* second = m_targetImage2.Get();
  if (n == 0) {
    if (first) {
      first->SetSprite(m_sprites[static_cast<std::size_t>(slide)]);
      first->SetAlpha(1);
    }
  } else if (n % 2 == 1) {
    Show(second, m_fade2, slide, 1);
    Show(first, m_fade1, -1, 0);
  } else {
    Show(first, m_fade1, slide, 1);
    Show(second, m_fade2, -1, 0);
  }
}

}  // namespace ui
