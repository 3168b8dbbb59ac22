// The random service must give the same numbers for a seed everywhere, so
// recorded runs replay; and range() must be fair and stay inside its bounds.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <vector>

namespace vex {
namespace {

TEST(Random, SeedsGiveFixedSequences) {
  // Worked out by hand from the algorithm (splitmix64 seeding, xoshiro256**);
  // they must never change, whatever the compiler or library.
  Random zero(0);
  const std::vector<uint64_t> raw = {zero.next(), zero.next(), zero.next(), zero.next()};
  EXPECT_EQ(raw, (std::vector<uint64_t>{0x99ec5f36cb75f2b4ULL, 0xbf6e1f784956452aULL,
                                        0x1a5f849d4933e6e0ULL, 0x6aa594f1262d2d2cULL}));

  struct Case {
    uint64_t seed;
    int lo, hi;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {20260101, 1, 6, {1, 2, 4, 6, 3, 1, 1, 2, 4, 3}},
      {42, -100, 100, {71, -46, -26, 76, 18}},
      {5, INT_MIN, INT_MAX, {1247072105, -853138212, 1891351470}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    Random r(c.seed);
    std::vector<int> got;
    for (std::size_t i = 0; i < c.expected.size(); ++i) got.push_back(r.range(c.lo, c.hi));
    EXPECT_EQ(got, c.expected);
  }

  Random units(7);
  EXPECT_DOUBLE_EQ(units.unit(), 0.7005764821796896);
  EXPECT_DOUBLE_EQ(units.unit(), 0.2787512294737843);
}

TEST(Random, ReseedingRestartsTheSequence) {
  Random a(99);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(a.range(0, 1000));
  a.seed(99);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(a.range(0, 1000), first[static_cast<std::size_t>(i)]);
  Random b(100);
  int same = 0;
  for (int i = 0; i < 20; ++i) same += b.range(0, 1000) == first[static_cast<std::size_t>(i)];
  EXPECT_LT(same, 3);
}

TEST(Random, RangeIsInclusiveAndFair) {
  Random r(1234);
  std::map<int, int> counts;
  const int draws = 60000;
  for (int i = 0; i < draws; ++i) {
    const int v = r.range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 3);
    ++counts[v];
  }
  ASSERT_EQ(counts.size(), 6u);  // both ends are reached
  // Chi-square with 5 degrees of freedom; 20.5 is the 0.1% tail. The seed is
  // fixed, so this is a fixed check, not a flaky one.
  double chi = 0;
  for (const auto& [value, n] : counts) {
    const double expected = draws / 6.0;
    chi += (n - expected) * (n - expected) / expected;
  }
  EXPECT_LT(chi, 20.5);
}

TEST(Random, RangeEdges) {
  Random r(3);
  EXPECT_EQ(r.range(7, 7), 7);
  EXPECT_EQ(r.range(INT_MAX, INT_MAX), INT_MAX);
  for (int i = 0; i < 100; ++i) {
    const int swapped = r.range(10, 5);  // bounds the wrong way round
    EXPECT_GE(swapped, 5);
    EXPECT_LE(swapped, 10);
  }
  bool negative = false, positive = false;
  for (int i = 0; i < 100; ++i) {
    const int v = r.range(INT_MIN, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(Random, UnitStaysBelowOne) {
  Random r(11);
  double lo = 1, hi = 0, sum = 0;
  const int draws = 10000;
  for (int i = 0; i < draws; ++i) {
    const double u = r.unit();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    lo = std::min(lo, u);
    hi = std::max(hi, u);
    sum += u;
  }
  EXPECT_LT(lo, 0.01);
  EXPECT_GT(hi, 0.99);
  EXPECT_NEAR(sum / draws, 0.5, 0.02);
}

}  // namespace
}  // namespace vex
