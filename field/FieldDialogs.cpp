/*
 * Races several waits and reports which one ended first and how, turning a cancellation or a
 * standard exception into data so that a wait that fails still counts as ended.
 */
#include "field/FieldDialogs.h"

#include <memory>

namespace field {

namespace {

struct Outcomes {
  std::vector<FirstWait> of;
};

engine::Task<void> Observe(engine::Task<void> wait, std::shared_ptr<Outcomes> outcomes, std::size_t index) {
  FirstWait& outcome = outcomes->of[index];
  outcome.index = static_cast<int>(index);
  try {
    co_await wait;
    outcome.chosen = true;
  } catch (const engine::OperationCanceledException&) {
    outcome.canceled = true;
  } catch (const std::exception& e) {
    outcome.error = e.what();
  }
}

}  // namespace

engine::Task<FirstWait> FirstOf(std::vector<engine::Task<void>> waits) {
  // Shared ownership, because waits that lose the race may go on after FirstOf has returned and
  // still write to their own slots.
  auto outcomes = std::make_shared<Outcomes>();
  outcomes->of.resize(waits.size());
  std::vector<engine::Task<void>> observed;
  for (std::size_t i = 0; i < waits.size(); ++i) observed.push_back(Observe(std::move(waits[i]), outcomes, i));
  engine::Task<int> any = engine::WhenAny(std::move(observed));
  const int first = co_await any;
  if (first < 0 || first >= static_cast<int>(outcomes->of.size())) co_return FirstWait{};
  co_return outcomes->of[static_cast<std::size_t>(first)];
}

}  // namespace field
