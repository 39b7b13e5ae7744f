// The level's analytics events reach the app's analytics service as they happen.
#include "FlowFixture.h"
#include "foundation/appstate/Services.h"

namespace puzzle::flow {
namespace {

// Keeps the custom events with their data in arrival order; the advert and item calls are accepted
// and dropped, so they never add to the count compared at the end.
class RecordingAnalytics : public foundation::IAnalytics {
 public:
  void Custom(const std::string& name, const std::map<std::string, foundation::JsonValue>& data) override {
    events.emplace_back(name, data);
  }
  void AdOffer(bool, const std::optional<std::string>&, const std::optional<std::string>&,
               const std::map<std::string, foundation::JsonValue>&) override {}
  void ItemAcquired(foundation::CurrencyType, const std::string&, float, const std::string&) override {}
  void ItemSpent(foundation::CurrencyType, const std::string&, float, const std::string&) override {}
  std::vector<std::pair<std::string, std::map<std::string, foundation::JsonValue>>> events;
};

class AnalyticsWiring : public FlowFixture {};

TEST_F(AnalyticsWiring, LevelStartIsReportedWithItsData) {
  auto service = std::make_shared<RecordingAnalytics>();
  // Registered before the level is made and started, so that the very first event already finds
  // this service.
  E().SetService<foundation::IAnalytics>(service);
  ASSERT_TRUE(Make("R G B\nG B R\n", 5));
  level.m_goalDatas.push_back({0, board::TargetType::DestroyColoredPiece, 3, ColorLabel::Red});
  Flow().ctx.app.PuzzleLevel = 7;
  Flow().ctx.BoostItemBox().push_back({"boost_WBomb", true, 0});
  Start();
  ASSERT_FALSE(service->events.empty());
  const auto& [name, data] = service->events.front();
  EXPECT_EQ(name, "level_start");
  // The values are typed: the level must arrive as a 64-bit integer, not as text, and the type is
  // asserted before As is dereferenced.
  ASSERT_TRUE(data.at("level").Is<std::int64_t>());
  EXPECT_EQ(*data.at("level").As<std::int64_t>(), 7);
  ASSERT_TRUE(data.at("Booster").Is<std::string>());
  EXPECT_EQ(*data.at("Booster").As<std::string>(), "boost_WBomb");
  EXPECT_TRUE(data.count("Mimlet"));
  // Equal counts mean that the service received as many events as the level's own context
  // recorded, none lost or sent twice.
  EXPECT_EQ(service->events.size(), Flow().ctx.analytics.size());
}

}  // namespace
}  // namespace puzzle::flow
