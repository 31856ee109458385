/*
 * Checks the cap from both sides: 79 - 7 just reaches 72, 80 - 7 is cut.
 */
#include <gtest/gtest.h>

#include "app/setup_screen.h"

namespace {

TEST(WindowBottom, StaysShortOfTheLargestWindowAndAt72AtMost) {
  EXPECT_EQ(WindowBottom(60, 7), 53);
  EXPECT_EQ(WindowBottom(79, 7), 72);
  EXPECT_EQ(WindowBottom(80, 7), 72);
  EXPECT_EQ(WindowBottom(100, 7), 72);
}

}  // namespace
