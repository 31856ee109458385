#include <gtest/gtest.h>

#include "console/copy_progress.h"

namespace {

constexpr uint64_t gib = uint64_t{1} << 30;

TEST(ProgressText, WholePercentAfterTheDelay) {
  struct Case {
    uint64_t copied, total;
    int64_t elapsedMs;
    const char* text;
  } cases[] = {
      {gib, 4 * gib, 499, ""},  // still within the delay
      {gib, 4 * gib, 500, "  25%"},
      {0, 3 * gib, 2000, "   0%"},
      {3 * gib - 1, 3 * gib, 2000, "  99%"},  // not done before the last byte
      {3 * gib, 3 * gib, 2000, " 100%"},
      {0, 0, 2000, ""},  // an empty file
      {1, 3, 2000, "  33%"},
      {UINT64_MAX / 2, UINT64_MAX, 2000, "  50%"},  // no overflow near the top
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressText(c.copied, c.total, c.elapsedMs), c.text) << c.copied << " " << c.total;
  }
}

TEST(ProgressColumn, FollowsTheLineOnItsLastRowWhereItFits) {
  struct Case {
    size_t lineWidth, textWidth;
    bool fits;
    int column;
  } cases[] = {
      {30, 5, true, 30},  {74, 5, true, 74},
      {75, 5, false, 0},  // would touch the last column and wrap
      {80, 5, false, 0},  // the line fills its row
      {85, 5, true, 5},   // wrapped once: the end sits on the second row
      {160, 5, false, 0},
  };
  for (const Case& c : cases) {
    int column = -1;
    EXPECT_EQ(ProgressColumn(c.lineWidth, c.textWidth, 80, column), c.fits) << c.lineWidth;
    if (c.fits) {
      EXPECT_EQ(column, c.column) << c.lineWidth;
    }
  }
}

}  // namespace
