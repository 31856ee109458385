#include "platform/temporary_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TemporaryName, IsShortAsciiAndTheSameForTheSameTarget) {
  // 84 CJK characters and a letter: 253 bytes, which a longer form would cut.
  std::string cjk;
  for (int i = 0; i < 84; ++i) cjk += "\xe6\x96\x87";
  cjk += "a";
  for (const std::string& target : {std::string("report.txt"), cjk, std::string("a")}) {
    const std::string name = TemporaryName(target);
    EXPECT_EQ(name, TemporaryName(target));
    EXPECT_EQ(name.size(), 30u) << name;
    for (char c : name) EXPECT_TRUE(c > ' ' && c < 127) << name;
    EXPECT_TRUE(IsTemporaryName(name)) << name;
  }
  EXPECT_NE(TemporaryName("report.txt"), TemporaryName("Report.txt"));
  EXPECT_NE(TemporaryName("a"), TemporaryName("b"));
}

TEST(TemporaryName, OnlyTheExactFormIsOne) {
  const std::string made = TemporaryName("report.txt");
  const char* others[] = {
      ".twinfold-report.txt",             // what a user may call a file
      ".twinfold-0123456789abcdef.txt",   // another suffix
      ".twinfold-0123456789ABCDEF.tmp",   // capitals
      ".twinfold-0123456789abcde.tmp",    // a digit short
      ".twinfold-0123456789abcdef0.tmp",  // a digit more
      ".twinfold-0123456789abcdeg.tmp",   // no hex digit
      "twinfold-0123456789abcdef.tmp",    // no dot
      "",
  };
  for (const char* name : others) EXPECT_FALSE(IsTemporaryName(name)) << name;
  EXPECT_TRUE(IsTemporaryName(".twinfold-0123456789abcdef.tmp"));
  EXPECT_FALSE(IsTemporaryName(made + "x"));
}

}  // namespace
