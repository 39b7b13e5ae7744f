#include "foundation/appstate/Services.h"

namespace foundation {

engine::Task<void> WaitForStartup(engine::CancellationToken token) {
  std::function<bool()> initialized = [] {
    auto* status = FindService<IStartupStatus>();
    return !status || status->IsInitialized();
  };
  co_await engine::WaitUntil(initialized, token);
}

}  // namespace foundation
