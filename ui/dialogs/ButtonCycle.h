#pragma once
// One cycle of a dialog's button loop: a fresh cancellation source, an ordered list of waits bound to its
// token, each standing for a (category, value) pair, and the first of them to complete. Running the cycle
// cancels the others at once (which also gives the back key back), so no wait outlives its cycle.
#include <memory>
#include <utility>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Task.h"
#include "ui/dialogs/UIUtil.h"

namespace engine {
class Button;
}

namespace ui {

class ShieldScreen;

template <class Category>
class ButtonCycle {
 public:
  using Choice = std::pair<Category, int>;

  engine::CancellationToken Token() const { return m_source.Token(); }
  void Add(engine::Task<void> wait, Category category, int value = 0) {
    m_waits.push_back(std::move(wait));
    m_pairs.emplace_back(category, value);
  }
  // A wait that yields a number; the choice carries that number.
  void AddValue(engine::Task<int> wait, Category category) {
    auto value = std::make_shared<int>(0);
    m_values.emplace_back(m_pairs.size(), value);
    Add(Store(std::move(wait), value), category, 0);
  }
  // The pair of the first wait to complete; `closed` when none completed (every wait failed or was cancelled).
  engine::Task<Choice> Run(Choice closed) {
    auto any = UIUtil::WhenAnySucceeded(std::move(m_waits));
    const int first = co_await any;
    m_source.Cancel();
    if (first < 0) co_return closed;
    Choice choice = m_pairs[static_cast<std::size_t>(first)];
    for (auto& [index, value] : m_values)
      if (index == static_cast<std::size_t>(first)) choice.second = *value;
    co_return choice;
  }

 private:
  static engine::Task<void> Store(engine::Task<int> task, std::shared_ptr<int> into) { *into = co_await task; }

  engine::CancellationTokenSource m_source;
  std::vector<engine::Task<void>> m_waits;
  std::vector<Choice> m_pairs;
  std::vector<std::pair<std::size_t, std::shared_ptr<int>>> m_values;
};

// The close wait of `shield` (close button, shield tap, back key) against a click on `other`: true for the
// click, which also plays the confirmation sound.
engine::Task<bool> CloseOrClick(ShieldScreen* shield, engine::Button* closeButton, engine::Button* other);

}  // namespace ui
