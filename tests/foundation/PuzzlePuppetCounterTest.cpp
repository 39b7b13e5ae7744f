/*
 * Checks that a counter of ten slots starts at zero, asks its parent for a save only when a value
 * really changes, and still enumerates ten values after loading a shorter or longer record.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/appstate/PlayerRecords.h"
#include "foundation/core/JsonNode.h"

namespace {

using foundation::PuzzlePuppetCounter;

struct SaveCounter : foundation::ISaveRequest {
  int requests = 0;
  void SaveRequest() override { ++requests; }
};

std::vector<int> Enumerate(const PuzzlePuppetCounter& counter) {
  std::vector<int> counts;
  for (int c : counter) counts.push_back(c);
  return counts;
}

TEST(PuzzlePuppetCounter, AFreshCounterEnumeratesTenZeros) {
  EXPECT_EQ(Enumerate(PuzzlePuppetCounter()), std::vector<int>(10, 0));
}

TEST(PuzzlePuppetCounter, OnlyAChangedValueAsksForASave) {
  SaveCounter parent;
  PuzzlePuppetCounter counter(&parent);
  struct Step {
    int index;
    int value;
    int requestsAfter;
  };
  // The third number is the running total of requests: writing 0 to a fresh slot or 1 over 1
  // leaves it as it was, while 2 over 1 raises it from 2 to 3.
  const Step steps[] = {{2, 0, 0}, {2, 1, 1}, {2, 1, 1}, {9, 4, 2}, {0, 0, 2}, {2, 2, 3}};
  for (const auto& s : steps) {
    counter.Set(s.index, s.value);
    EXPECT_EQ(parent.requests, s.requestsAfter) << "set " << s.index << " to " << s.value;
  }
  EXPECT_EQ(Enumerate(counter), (std::vector<int>{0, 0, 2, 0, 0, 0, 0, 0, 0, 4}));
}

TEST(PuzzlePuppetCounter, ALoadedRecordOfAnotherLengthStillEnumeratesTen) {
  for (const char* json : {R"({"count":[1,2,3]})", R"({"count":[1,2,3,4,5,6,7,8,9,10,11,12]})"}) {
    PuzzlePuppetCounter counter;
    foundation::FromJsonOverwrite(json, counter);
    const auto counts = Enumerate(counter);
    ASSERT_EQ(counts.size(), 10u) << json;
    EXPECT_EQ(counts[2], 3) << json;
    // The text length tells the two records apart: the short one has 17 characters and leaves slot
    // 9 at 0, the long one has 38 and fills it with 10.
    EXPECT_EQ(counts[9], std::string(json).size() > 30 ? 10 : 0) << json;
  }
}

}  // namespace
