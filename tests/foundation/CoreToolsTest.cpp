/*
 * Checks a set of small foundation tools: the text dump of structures, logging, shared ownership
 * with counting, the game parameters and the global parameter store. Most tests build the object
 * on the spot and compare its exact output. The parameter tests also check a published instance,
 * which points at a local object and is withdrawn again before the test ends.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/appstate/GameParameter.h"
#include "foundation/appstate/GlobalParameter.h"
#include "foundation/core/Debug.h"
#include "foundation/core/Shared.h"
#include "foundation/core/VarDump.h"
#include "FakeServices.h"
#include "TestSupport.h"

using namespace foundation;

namespace {

struct Dumped {
  std::string title = "hi";
  int count = 3;
  std::vector<int> list{7, 8};
  // The dump finds members through this list, and their order here is the order of the lines.
  static constexpr auto Fields() {
    return std::make_tuple(Field("title", &Dumped::title), Field("count", &Dumped::count), Field("list", &Dumped::list));
  }
};

struct Resource {
  // The counter lives outside the resource, so it can still be read after the value has been
  // destroyed.
  int* disposed;
  void Dispose() { ++*disposed; }
};

class InfoHost : public IInformationHost {
 public:
  std::string GetInformationHost() const override { return "https://info.local"; }
};

class CoreToolsTest : public test::EngineTest {};

}  // namespace

TEST(VarDump, FieldsAtTheirDepthAndCollectionsTwoDeeper) {
  EXPECT_EQ(VarDump::Dump(Dumped{}, 0),
            "title = \"hi\"\n"
            "count = 3\n"
            "list = Collection\n"
            " |..list[0] = 7\n"
            " |..list[1] = 8\n");
  // A depth of 7 is beyond the limit and gives no text, which keeps deep nesting from running on.
  EXPECT_EQ(VarDump::Dump(Dumped{}, 7), "");
  EXPECT_EQ(VarDump::Dump(static_cast<const Dumped*>(nullptr), 0), "(null)");
  // The last argument is the depth, drawn as one bar per level.
  EXPECT_EQ(VarDump::vstr("x", 1, 2), " |   |..x = 1\n");
}

TEST_F(CoreToolsTest, AssertionsNeverLogOrStop) {
  Debug::Assert(false, "must not appear");
  Debug::AssertFormat(false, "{}", 1);
  Debug::LogAssertion("nothing");
  EXPECT_FALSE(log.Contains("must not appear"));
  Debug::LogError("visible");
  Debug::LogWarningFormat("warn {}", 2);
  // The whole list is compared, so an assertion that had logged an error would show up here too.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"visible"}));
  EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"warn 2"}));
}

TEST(Shared, TheLastOwnerDisposesTheValueOnce) {
  int disposed = 0;
  // The creator counts as the first owner. Two rents make three, so the third Dispose is the one
  // that disposes the value; a fourth does nothing.
  Shared<Resource> shared(std::make_unique<Resource>(Resource{&disposed}));
  shared.Rent();
  shared.Rent();
  shared.Dispose();
  shared.Dispose();
  EXPECT_EQ(disposed, 0);
  shared.Dispose();
  EXPECT_EQ(disposed, 1);
  EXPECT_TRUE(shared.isDisposed());
  EXPECT_EQ(shared.Value(), nullptr);
  shared.Dispose();
  EXPECT_EQ(disposed, 1);

  Shared<Resource> empty;
  // With no value there is nothing to dispose: the count falls to -1, but the holder is not marked
  // as disposed.
  empty.Dispose();
  EXPECT_EQ(empty.Counter().Count, -1);
  EXPECT_FALSE(empty.isDisposed());
}

TEST_F(CoreToolsTest, GameParameterValueTexts) {
  GameParameter p;
  p.CategoryLimits = {{"Coin", "", 0, 99999999, "-"}, {"Heart", "", 5, 99999, "-"}, {"HelpItem", "", 0, 99, "99+"},
                      {"Star", "", 0, 999, "999+"}};
  struct Case { const char* category; int value; const char* text; };
  // Coins get a comma every three digits, also below zero, while hearts stay ungrouped. A help
  // item shows its number up to the limit of 99 and the text "99+" from 100 on.
  for (auto c : std::vector<Case>{{"Coin", 1234567, "1,234,567"}, {"Coin", 999, "999"}, {"Coin", 0, "0"},
                                  {"Coin", -1234, "-1,234"}, {"Heart", 1234, "1234"}, {"HelpItem", 100, "99+"},
                                  {"HelpItem", 99, "99"}, {"Star", 1000, "999+"}}) {
    EXPECT_EQ(p.GetValueString(c.category, c.value), c.text) << c.category << " " << c.value;
  }
  // The threshold itself still passes: 5 is accepted and 6 is not.
  EXPECT_TRUE(p.CheckThresholdLimit("Heart", 5));
  EXPECT_FALSE(p.CheckThresholdLimit("Heart", 6));
  EXPECT_THROW(p.GetLimit("Nothing"), std::out_of_range);
  EXPECT_EQ(GameParameter::Instance(), nullptr);
  p.Setup();
  // The instance is p itself and not a copy, so Clear has to come before p goes out of scope.
  EXPECT_EQ(GameParameter::Instance(), &p);
  p.Clear();
  EXPECT_EQ(GameParameter::Instance(), nullptr);
}

TEST_F(CoreToolsTest, GameParameterWebPagesAndContentJson) {
  auto p = JsonNode::Parse(R"({"HeartUpdateMinutes": 30, "WebViewURLs": [
      {"name":"Store","displayName":"Store","URL":"market://details?id={0}"},
      {"name":"Terms","displayName":"Terms of use","URL":"/terms.html"}],
      "AutoSkipTimes": [0, 2.5]})").Get<GameParameter>();
  EXPECT_EQ(p.HeartUpdateMinutes, 30);
  // The JSON has no such key, so the default stays.
  EXPECT_EQ(p.HeartMaxTimeStr, "MAX");
  EXPECT_EQ(p.AutoSkipTimes.size(), 2u);
  EXPECT_EQ(p.GetWebViewInfo("Store").first, "market://details?id={0}");
  EXPECT_EQ(p.GetWebViewInfo("Terms").first, "/terms.html");  // no information host known
  // With a host known, it is put in front of an address that starts with a slash. Without one, as
  // above, the path comes back unchanged.
  eng().SetService<IInformationHost>(std::make_shared<InfoHost>());
  EXPECT_EQ(p.GetWebViewInfo("Terms"), (std::pair<std::string, std::string>{"https://info.local/terms.html", "Terms of use"}));
  EXPECT_THROW(p.GetWebViewInfo("Missing"), std::out_of_range);
}

TEST_F(CoreToolsTest, GlobalParameterKeepsTheGraphsStore) {
  EXPECT_EQ(GlobalParameter::Container(), nullptr);
  engine::StateGraph graph;
  GlobalParameter::Instance().Init(graph);
  // Set after Init and still seen through the container: the graph's store is shared, not copied.
  graph.parameters().SetBool("System Initialized", true);
  ASSERT_NE(GlobalParameter::Container(), nullptr);
  EXPECT_TRUE(GlobalParameter::Container()->GetBool("System Initialized"));
}
