// JsonNode parsing of a master-data-like document of about 1 MB, and typed reading of its rows.
#include <benchmark/benchmark.h>

#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "foundation/core/JsonNode.h"

namespace {

// Builds one JSON text of about a million characters and times the ways of reading it: a full
// parse to a JsonNode, a bare pass of the nlohmann reader, and the typed read of its rows into
// Row. A short message is parsed as well, for the cost of small texts. The large text is made
// once, on first use, and shared by the benchmarks that need it.
struct Row {
  std::string id;
  std::string name;
  std::string category;
  int price = 0;
  double rate = 0;
  bool enabled = false;
  std::vector<int> tags;
  // Ties each JSON key to a member. The keys must match those Document writes; its rows also hold
  // a StartDate, which has no field here.
  static constexpr auto Fields() {
    return std::make_tuple(foundation::Field("id", &Row::id), foundation::Field("name", &Row::name),
                           foundation::Field("category", &Row::category), foundation::Field("price", &Row::price),
                           foundation::Field("rate", &Row::rate), foundation::Field("enabled", &Row::enabled),
                           foundation::Field("tags", &Row::tags));
  }
};

// The static is filled on the first call and kept until the process ends, so the reference stays
// valid. Callers fetch it ahead of their timed loop, which keeps the building out of the figures.
const std::string& Document() {
  static const std::string doc = [] {
    std::string s = R"({"MstItem":[)";
    // The size is tested before a row is added, so the text ends a little over a million
    // characters, never under.
    for (int i = 0; s.size() < 1'000'000; ++i) {
      if (i) s += ',';
      // Doubled braces print as single ones. For i = 100 the row has id item_00100, category
      // HelpItem (100 % 3 is 1), price 3 (1000 % 997), rate 37.0000, enabled false and tags
      // [100,3,7].
      s += fmt::format(
          R"({{"id":"item_{0:05}","name":"Item number {0} with a longer display name","category":"{1}",)"
          R"("price":{2},"rate":{3:.4f},"enabled":{4},"tags":[{0},{2},7],"StartDate":"2024-01-01T00:00:00+09:00"}})",
          i, i % 3 ? "HelpItem" : "Coin", i * 10 % 997, i * 0.37, i % 2 ? "true" : "false");
    }
    return s + "]}";
  }();
  return doc;
}

void BM_ParseMasterData(benchmark::State& state) {
  const std::string& doc = Document();
  for (auto _ : state) {
    auto node = foundation::JsonNode::Parse(doc);
    benchmark::DoNotOptimize(node.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_ParseMasterData)->Unit(benchmark::kMillisecond);

// The full reader alone (the one that reports faults), with events that build nothing.
void BM_ReaderOnly(benchmark::State& state) {
  // Returning true tells the reader to go on, so the whole text is walked; false from parse_error
  // ends the pass.
  struct Ignore : nlohmann::json_sax<nlohmann::json> {
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
  };
  const std::string& doc = Document();
  for (auto _ : state) {
    Ignore sax;
    benchmark::DoNotOptimize(nlohmann::json::sax_parse(doc.data(), doc.data() + doc.size(), &sax));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_ReaderOnly)->Unit(benchmark::kMillisecond);

// A script page's message: small texts are read one by one, many a frame.
void BM_ParseMessage(benchmark::State& state) {
  const std::string message = R"({"id":1234,"data":{"to":"Counter","cmd":"Add","a":56}})";
  for (auto _ : state) {
    auto node = foundation::JsonNode::Parse(message);
    benchmark::DoNotOptimize(node.Count());
  }
}
BENCHMARK(BM_ParseMessage);

void BM_ReadRows(benchmark::State& state) {
  // Parsed once, outside the loop, so only the lookup and the conversion to rows are timed.
  auto node = foundation::JsonNode::Parse(Document());
  for (auto _ : state) {
    auto rows = node["MstItem"].Get<std::vector<Row>>();
    benchmark::DoNotOptimize(rows.size());
  }
}
BENCHMARK(BM_ReadRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
