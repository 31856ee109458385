#include "console/screen.h"

#include <gtest/gtest.h>

namespace {

TEST(TextAttribute, EachColourKeepsTheOtherHalf) {
  uint8_t attribute = WithBackColour(WithTextColour(0x7A, 0), 14);
  EXPECT_EQ(attribute, 224);
  // Only the low four bits of the colour count.
  EXPECT_EQ(WithTextColour(0xE0, 19), 0xE3);
  EXPECT_EQ(WithBackColour(0xE3, 0x25), 0x53);
}

TEST(TextAttribute, ColourSequenceMapsConsoleBitsToAnsi) {
  // Black on white, light red on black, yellow on magenta.
  EXPECT_EQ(ColourSequence(0xF0), "\x1b[30;107m");
  EXPECT_EQ(ColourSequence(0x0C), "\x1b[91;40m");
  EXPECT_EQ(ColourSequence(0x5E), "\x1b[93;45m");
  // Blue (1) is ANSI 4, red (4) is ANSI 1, cyan (3) ANSI 6, light grey 7.
  EXPECT_EQ(ColourSequence(0x41), "\x1b[34;41m");
  EXPECT_EQ(ColourSequence(0x37), "\x1b[37;46m");
  EXPECT_EQ(ColourSequence(0x89), "\x1b[94;100m");
}

TEST(CursorCell, OnlyInsideTheWindow) {
  ConsoleWindow window{.left = 0, .top = 0, .right = 79, .bottom = 24};
  int16_t x = -1, y = -1;
  ASSERT_TRUE(CursorCell(window, 1, 1, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  ASSERT_TRUE(CursorCell(window, 80, 25, x, y));
  EXPECT_EQ(x, 79);
  EXPECT_EQ(y, 24);
  EXPECT_FALSE(CursorCell(window, 0, 1, x, y));
  EXPECT_FALSE(CursorCell(window, 81, 1, x, y));
  EXPECT_FALSE(CursorCell(window, 1, 26, x, y));
  EXPECT_FALSE(CursorCell(window, INT16_MIN, 1, x, y));
}

}  // namespace
