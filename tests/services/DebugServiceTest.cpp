// The game clock and the script target "Debug".
#include <gtest/gtest.h>

#include "../foundation/FakeServices.h"
#include "../foundation/TestSupport.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "puzzle/board/DifficultyModulator.h"
#include "puzzle/flow/ClearSequence.h"
#include "services/dev/DebugService.h"

namespace servicestest {
namespace {

using foundation::DateTime;
using foundation::DateTimeKind;

// The clock provider is static and so outlives the test: it has to be put back at the end, or
// later tests in the same process would go on reading 2030.
TEST(DebugServiceTest, UtcNowIsTheGameClockInUtcWithNoOffset) {
  const DateTime fixed = DateTime::FromCivil(2030, 6, 1, 10, 30, 0, DateTimeKind::Utc);
  foundation::UtcClock::SetProvider([fixed] { return fixed; });
  EXPECT_EQ(services::DebugService::UtcNow(), fixed);
  EXPECT_EQ(services::DebugService::UtcNow().kind, DateTimeKind::Utc);
  engine::Engine e;
  auto* service = engine::GameObject::Create("Debug")->AddComponent<services::DebugService>();
  EXPECT_EQ(service->UtcTimeOffset().ticks, 0);
  EXPECT_EQ(services::DebugService::UtcNow(), fixed);
  // The timed rules read the same clock: the difficulty modulator and the clear screen's talk trigger.
  auto* modulator = engine::GameObject::Create("Difficulty")->AddComponent<puzzle::board::DifficultyModulator>();
  const auto epochSeconds =
      std::chrono::duration_cast<std::chrono::seconds>(modulator->UtcNow().time_since_epoch()).count();
  // Worked through, 2030-06-01 10:30 UTC is 22066 days and 37800 seconds after the epoch, so both
  // sides come to 1906540200.
  EXPECT_EQ(epochSeconds, (fixed.ticks - DateTime::UnixEpochTicks) / foundation::TimeSpan::TicksPerSecond);
  const long long local = puzzle::flow::ClearSequence::LocalSecondsNow();
  // The local count takes the wall-clock reading as if it were UTC, so it differs from
  // epochSeconds by the zone's offset and is equal only where that offset is zero.
  EXPECT_EQ(local, (fixed.ToLocalTime().ticks - DateTime::UnixEpochTicks) / foundation::TimeSpan::TicksPerSecond);
  foundation::UtcClock::SetProvider(nullptr);
  const DateTime now = services::DebugService::UtcNow();
  EXPECT_GT(now, fixed.FromCivil(2020, 1, 1));  // the device clock again
}

TEST(DebugServiceTest, TheScriptsLogErrorsThroughTheTargetDebug) {
  test::LogCapture log;
  engine::Engine e;
  auto registry = std::make_shared<test::FakeScriptRegistry>();
  // The fake registry is installed before the component is added and the frame runs, so that the
  // target's registration lands in it.
  e.SetService<foundation::IScriptTargetRegistry>(registry);
  engine::GameObject::Create("Debug")->AddComponent<services::DebugService>();
  e.Step(0.1);
  auto it = registry->targets.find("Debug");
  ASSERT_NE(it, registry->targets.end());
  it->second->Invoke("LogError", {foundation::JsonNode(foundation::JsonValue("a script went wrong"))});
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"a script went wrong"});
  // A call the target can't carry out has to throw, so that a mistake in a script is noticed and
  // not silently dropped.
  EXPECT_THROW(it->second->Invoke("Format", {}), foundation::InvalidOperationException);
}

}  // namespace
}  // namespace servicestest
