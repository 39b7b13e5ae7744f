/*
 * Runs callbacks from a state that sources and tokens share, while registrations hold it weakly
 * and so never extend its life.
 */
#include "engine/Cancellation.h"

namespace engine {

void detail::CancelState::Cancel() {
  if (cancelled) return;
  cancelled = true;
  // The list is moved out first, so callbacks may register or dispose during the loop; disposing
  // no longer stops one already taken.
  auto pending = std::move(callbacks);
  callbacks.clear();
  for (auto& [id, cb] : pending) cb();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
  CancellationRegistration reg;
  if (!state_) return reg;
  if (state_->cancelled) {
    callback();
    return reg;
  }
  reg.id_ = state_->nextId++;
  reg.state_ = state_;
  state_->callbacks.emplace_back(reg.id_, std::move(callback));
  return reg;
}

void CancellationRegistration::Dispose() {
  if (id_ == 0) return;
  if (auto s = state_.lock()) std::erase_if(s->callbacks, [this](auto& p) { return p.first == id_; });
  id_ = 0;
  state_.reset();
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(const CancellationToken& a,
                                                                        const CancellationToken& b) {
  CancellationTokenSource src;
  std::weak_ptr<detail::CancelState> weak = src.state_;
  auto cancel = [weak] {
    if (auto s = weak.lock()) s->Cancel();
  };
  // The source owns these links, so dropping it cuts tokens taken from it off from both parents.
  src.links_.push_back(a.Register(cancel));
  src.links_.push_back(b.Register(cancel));
  return src;
}

}  // namespace engine
