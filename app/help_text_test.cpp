#include <gtest/gtest.h>

#include "app/help_text.h"

namespace {

TEST(HelpText, FitsTheWindowAndRepeatsItsTopAtTheEnd) {
  for (int line = 1; line <= helpLineCount; ++line) {
    EXPECT_LE(helpLines[line - 1].text.size(), 75u) << "line " << line;
  }
  EXPECT_EQ(helpLines[1].text.size(), helpLines[0].text.size());
  EXPECT_EQ(helpLines[121].text, helpLines[0].text);
  EXPECT_EQ(helpLines[122].text, helpLines[1].text);
  EXPECT_TRUE(helpLines[4].text.ends_with("with an external memory"));
  for (int line : {4, 5}) {
    std::string_view text = helpLines[line - 1].text;
    EXPECT_TRUE(text.starts_with(" ") && text[1] != ' ') << line;
  }
  std::string_view reference = helpLines[119].text;
  EXPECT_TRUE(reference.starts_with("   ") && reference[3] != ' ');
  EXPECT_NE(reference.find("CopyFileEx"), std::string_view::npos);
}

}  // namespace
