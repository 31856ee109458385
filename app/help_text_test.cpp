#include <gtest/gtest.h>

#include "app/help_text.h"

namespace {

TEST(HelpText, FitsTheWindowAndRepeatsItsTopAtTheEnd) {
  for (int line = 1; line <= helpLineCount; ++line) {
    EXPECT_LE(helpLines[line - 1].size(), 75u) << "line " << line;
  }
  EXPECT_EQ(helpLines[1].size(), helpLines[0].size());
  EXPECT_EQ(helpLines[121], helpLines[0]);
  EXPECT_EQ(helpLines[122], helpLines[1]);
  EXPECT_TRUE(helpLines[4].ends_with("with an external memory"));
  for (int line : {4, 5}) {
    EXPECT_TRUE(helpLines[line - 1].starts_with(" ") && helpLines[line - 1][1] != ' ') << line;
  }
  EXPECT_TRUE(helpLines[119].starts_with("   ") && helpLines[119][3] != ' ');
  EXPECT_NE(helpLines[119].find("CopyFileEx"), std::string_view::npos);
}

TEST(HelpText, StretchesCoverEveryLineOnceInOrder) {
  int next = 1;
  for (const auto& stretch : helpStretches) {
    EXPECT_EQ(stretch.firstLine, next);
    EXPECT_LE(stretch.firstLine, stretch.lastLine);
    next = stretch.lastLine + 1;
  }
  EXPECT_EQ(next, helpLineCount + 1);
}

}  // namespace
