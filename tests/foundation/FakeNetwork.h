#pragma once
// A stand-in for the network layer's save-data send: records every send with its time and answers as
// told, at once or when released.
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/Task.h"
#include "foundation/core/DateTime.h"
#include "foundation/persistence/SaveDataContracts.h"

namespace test {

class FakeNetwork : public foundation::ISaveDataNetwork {
 public:
  struct Send {
    foundation::SaveUploadData datas;
    foundation::DateTime at;
  };
  bool offline = false;
  bool answer = true;
  bool throwOnSend = false;
  bool holdUntilReleased = false;
  bool released = false;
  std::vector<Send> sends;

  bool IsOfflineMode() const override { return offline; }
  engine::Task<bool> SendSaveData(foundation::SaveUploadData datas) override {
    sends.push_back({datas, foundation::UtcClock::Now()});
    if (throwOnSend) throw std::runtime_error("connection refused");
    if (holdUntilReleased) {
      std::function<bool()> ready = [this] { return released; };
      co_await engine::WaitUntil(ready);
    }
    co_return answer;
  }
};

}  // namespace test
