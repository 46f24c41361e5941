/*
 * Checks the repeating cycles of whole-number delays that GhostStepTable builds, either from a
 * time scale directly or from a ghost option and a map direction. Entries flattens a table into a
 * vector, so the parameterized cases can compare both values and order, while the later tests
 * check the average, the length cap and the wrap of the index.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "game/ghost/ghost_step_table.h"

namespace vk::game {
namespace {

using Option = Preference::CarGhost;

std::vector<int> Entries(const GhostStepTable& table) {
  std::vector<int> out;
  for (int i = 0; i < table.Amount(); ++i) out.push_back(table[i]);
  return out;
}

struct Case {
  Option option;
  MapType type;
  std::vector<int> entries;
};

class GhostStepTableCases : public ::testing::TestWithParam<Case> {};

TEST_P(GhostStepTableCases, TheTablesOfTimeScaleOne) {
  const Case& c = GetParam();
  EXPECT_EQ(Entries(GhostStepTable::UpdateDelays(1.0f, c.option, c.type)), c.entries);
}

// A row's mean is ten times its multiplier: {12, 11} averages 11.5 for 1.15, and the ten gold
// downhill entries add up to 107, for 1.07.
INSTANTIATE_TEST_SUITE_P(
    Options, GhostStepTableCases,
    ::testing::Values(
        // Silver and gold are the built-in run slowed by the direction's medal multiplier.
        Case{Option::Silver, MapType::Downhill, {12, 11}},
        Case{Option::Gold, MapType::Downhill, {11, 11, 11, 10, 11, 11, 10, 11, 11, 10}},
        Case{Option::Silver, MapType::Hillclimb, {11}},
        Case{Option::Gold, MapType::Hillclimb, {11, 10}},
        // Every other option replays at the file's own pace.
        Case{Option::Platinum, MapType::Downhill, {10}}, Case{Option::Fastest, MapType::Hillclimb, {10}},
        Case{Option::Your, MapType::Downhill, {10}}));

TEST(GhostStepTable, EntriesAverageTenTimesTheTimeScale) {
  for (float t : {0.5f, 1.25f, 1.3f, 1.07f, 2.0f, 0.85f}) {
    GhostStepTable table = GhostStepTable::ForTimeScale(t);
    std::vector<int> e = Entries(table);
    // Stops the test here, since the mean of an empty table would be 0 / 0.
    ASSERT_FALSE(e.empty()) << t;
    double mean = std::accumulate(e.begin(), e.end(), 0.0) / static_cast<double>(e.size());
    EXPECT_NEAR(mean, 10.0 * t, 1e-4) << t;
  }
}

TEST(GhostStepTable, ATableLongerThanEightBitsKeepsItsFirstEntries) {
  // Five decimals after the multiplier: the cycle would be 100000 entries long.
  GhostStepTable table = GhostStepTable::ForTimeScale(1.00001f);
  EXPECT_EQ(table.Amount(), GhostStepTable::maxEntries);
  for (int i = 0; i < table.Amount(); ++i) EXPECT_TRUE(table[i] == 10 || table[i] == 11);
}

TEST(GhostStepTable, TheCycleWraps) {
  GhostStepTable table = GhostStepTable::UpdateDelays(1.0f, Option::Gold, MapType::Hillclimb);
  // Two entries, {11, 10}, so index 1 leads back to 0.
  EXPECT_EQ(table.Next(0), 1);
  EXPECT_EQ(table.Next(1), 0);
  GhostStepTable single;
  // A default-constructed table must wrap at once: index 0 follows itself.
  EXPECT_EQ(single.Next(0), 0);
}

}  // namespace
}  // namespace vk::game
