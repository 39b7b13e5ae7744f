#pragma once
// Cooperative cancellation for tasks. A source owns the decision, tokens only observe it; a default token
// never cancels. Callbacks registered on a token run once, when it is cancelled.
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class OperationCanceledException : public std::exception {
 public:
  const char* what() const noexcept override { return "operation canceled"; }
};

namespace detail {
struct CancelState {
  bool cancelled = false;
  int nextId = 1;
  std::vector<std::pair<int, std::function<void()>>> callbacks;
  void Cancel();
};
}  // namespace detail

class CancellationRegistration;

class CancellationToken {
 public:
  CancellationToken() = default;
  static CancellationToken None() { return {}; }
  bool IsCancellationRequested() const { return state_ && state_->cancelled; }
  bool CanBeCanceled() const { return state_ != nullptr; }
  void ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException();
  }
  // Runs `callback` when cancelled (at once if already cancelled). Dropping the registration unregisters.
  CancellationRegistration Register(std::function<void()> callback) const;

 private:
  friend class CancellationTokenSource;
  explicit CancellationToken(std::shared_ptr<detail::CancelState> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::CancelState> state_;
};

class CancellationRegistration {
 public:
  CancellationRegistration() = default;
  CancellationRegistration(CancellationRegistration&& o) noexcept { *this = std::move(o); }
  CancellationRegistration& operator=(CancellationRegistration&& o) noexcept {
    Dispose();
    state_ = std::move(o.state_);
    id_ = o.id_;
    o.id_ = 0;
    return *this;
  }
  ~CancellationRegistration() { Dispose(); }
  void Dispose();

 private:
  friend class CancellationToken;
  std::weak_ptr<detail::CancelState> state_;
  int id_ = 0;
};

class CancellationTokenSource {
 public:
  CancellationTokenSource() : state_(std::make_shared<detail::CancelState>()) {}
  CancellationToken Token() const { return CancellationToken(state_); }
  void Cancel() { state_->Cancel(); }
  bool IsCancellationRequested() const { return state_->cancelled; }
  // A source that is cancelled when any of the given tokens is.
  static CancellationTokenSource CreateLinkedTokenSource(const CancellationToken& a, const CancellationToken& b);

 private:
  std::shared_ptr<detail::CancelState> state_;
  std::vector<CancellationRegistration> links_;
};

}  // namespace engine
